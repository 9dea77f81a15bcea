#!/bin/sh
# Installs the build into a scratch DESTDIR under a prefix the build never saw, then starts the
# installed editor with a clean environment: it must find its state file, lexer definitions,
# help, helper programs and libraries where it was installed, never in the build tree.
# Usage: installed_nx_test.sh <cmake> <build directory> <scratch directory>
set -eu
cmake=$1 build=$2 scratch=$3
stage=$scratch/stage
prefix=/opt/norvex-installed
rm -rf "$scratch" && mkdir -p "$scratch/home"
DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" > "$scratch/install.log"
root=$stage$prefix

fail() { echo "FAIL: $*"; exit 1; }

# What a user expects where: commands on PATH, programs and libraries under lib/, data under
# share/, and a desktop entry.
for f in bin/nx bin/nxtw bin/nxhc bin/nxdict \
         lib/norvex/nx lib/norvex/nxtw lib/norvex/prochost lib/norvex/nrvwait \
         lib/norvex/libnxapi.so lib/norvex/libsymstore.so lib/norvex/libnxvcs.so \
         share/norvex/norvex.sta share/norvex/norvex.qlx share/norvex/norvex.inf \
         lib/norvex/norvex.sta lib/norvex/norvex.qlx lib/norvex/norvex.inf \
         share/applications/norvex.desktop; do
    [ -e "$root/$f" ] || fail "$f is not installed (or a link into nothing)"
done
for f in libdlltest.so libhooktest.so libnxsample.so; do
    [ ! -e "$root/lib/norvex/$f" ] || fail "the test library $f was installed"
done
grep -q '^Exec=nx %F$' "$root/share/applications/norvex.desktop" || fail "desktop entry's Exec"
[ -x "$root/bin/nx" ] || fail "bin/nx is not a command"

# Nothing installed names the build tree's programs folder (where the build keeps what an
# installed editor must find beside itself). The compiler records where each object was built:
# the folder in the debug information, and the name of a generated source under CMakeFiles/ in
# the checks' messages. No program opens either, so they are not searched.
build_pattern=$(printf '%s' "$build" | sed 's/[][\\.*^$]/\\&/g')
names_build() {
    if [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        objcopy --strip-debug "$1" "$scratch/searched" && set -- "$scratch/searched" "$1"
    fi
    grep -ao "$build_pattern/tools[[:graph:]]*" "$1" | grep -vq "^$build_pattern/tools/[^/]*/CMakeFiles/"
}
find "$root" -type f | while read -r f; do
    if names_build "$f"; then echo "$f"; fi
done > "$scratch/names-build"
if [ -s "$scratch/names-build" ]; then
    fail "installed files name the build tree: $(cat "$scratch/names-build")"
fi

# The installed editor starts from its installed start file, through the command on PATH, with
# the build tree out of reach by name; then it opens a file the same way.
cd "$scratch"
printf 'one\ntwo\n' > sample.txt
run() {
    env -i PATH="$root/bin:/usr/bin:/bin" HOME="$scratch/home" NORVEX_HEADLESS=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" nx "$@"
}
run -q +new > start.log 2>&1 || { cat start.log; fail "the installed nx did not start"; }
run -q +new sample.txt > open.log 2>&1 || { cat open.log; fail "the installed nx did not open a file"; }
# Without its installed start file the same program stops: the start above used that file.
mv "$root/share/norvex/norvex.sta" "$scratch/moved.sta"
if run -q +new > missing.log 2>&1; then fail "nx started without its installed state file"; fi
echo "installed nx starts from $root"
