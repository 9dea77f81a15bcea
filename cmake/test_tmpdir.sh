#!/bin/sh
# test_tmpdir.sh <root> <pictures> <program> [arguments...]
#   Runs one test process with a temporary folder of its own: a fresh folder under <root> is
#   TMPDIR and TEST_TMPDIR (GoogleTest's TempDir) for the program and everything it starts, so
#   parallel tests never meet in a shared folder, and what the editor keeps in its per-user
#   folder ($TMPDIR/norvex-<uid>) during a test never reaches the folder a real editor reads at
#   start. The folder is removed when the program ends, whatever its result; the pictures a
#   test wrote at its top (*.png, for a person to look at) are moved to <pictures> first and
#   named in the output. The program's exit status is passed on; a program killed by a signal
#   ends this script with the same signal, so ctest reports the crash as such.
root=$1
pictures=$2
shift 2
mkdir -p "$root" || exit 1
dir=$(mktemp -d "$root/XXXXXX") || exit 1
# Others may pass through, as through the shared folder, to reach what a test opens to them.
chmod 711 "$dir"
TMPDIR=$dir
TEST_TMPDIR=$dir
export TMPDIR TEST_TMPDIR

"$@"
status=$?

kept=""
for picture in "$dir"/*.png; do
    [ -f "$picture" ] || continue
    mkdir -p "$pictures" && mv -f "$picture" "$pictures/" && kept="$kept ${picture##*/}"
done
[ -z "$kept" ] || echo "pictures kept in $pictures:$kept"

# A test may leave folders without write permission; give it back so everything goes.
chmod -R u+rwx "$dir" 2>/dev/null
rm -rf "$dir"

if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    signal=$((status - 128))
    trap - "$signal" 2>/dev/null
    kill -s "$(kill -l "$signal")" $$ 2>/dev/null
fi
exit "$status"
