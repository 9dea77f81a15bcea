#!/bin/sh
# test_leftovers.sh snapshot <state>
# test_leftovers.sh compare <state> <test folders root>
#   A test run must leave the shared temporary folder ($TMPDIR, /tmp when unset) and the real
#   editor's per-user folder in it (norvex-<uid>, which the editor reads at start) as it found
#   them. `snapshot` records what both hold before the run; `compare` fails naming every entry
#   of the per-user folder that is there afterwards and was not before, and every test folder a
#   test process left under the root (one killed before it could clean up). New entries in the
#   shared folder itself are named as a warning only: compilers and other programs of the same
#   user make their own files there while the tests run, and the tests have no way to tell those
#   from their own. Entries that were there before count for nothing: a real editor may be
#   running too. Only entries owned by the user running the tests are considered.
mode=$1
state=$2
shared=${TMPDIR:-/tmp}
shared=${shared%/}
own="$shared/norvex-$(id -u)"

list() {
    find "$shared" -mindepth 1 -maxdepth 1 -user "$(id -u)" 2>/dev/null
    [ -d "$own" ] && find "$own" -mindepth 1 -maxdepth 1 2>/dev/null
}

case $mode in
snapshot)
    mkdir -p "$(dirname "$state")" && list | sort > "$state"
    ;;
compare)
    root=$3
    [ -f "$state" ] || { echo "no snapshot at $state"; exit 2; }
    new=$(list | sort | comm -13 "$state" -)
    left=$(printf '%s\n' "$new" | grep -F "$own/")
    shared_new=$(printf '%s\n' "$new" | grep -v -F "$own/" | grep -v -x -F "$own" | grep .)
    stray=$([ -d "$root" ] && find "$root" -mindepth 1 -maxdepth 1 2>/dev/null)
    if [ -n "$shared_new" ]; then
        echo "warning: new in $shared since the snapshot (the tests' or another program's):"
        printf '%s\n' "$shared_new" | sed 's/^/  /'
    fi
    if [ -n "$left$stray" ]; then
        echo "The tests left files behind:"
        [ -z "$left" ] || printf '%s\n' "$left" | sed 's/^/  /'
        [ -z "$stray" ] || printf '%s\n' "$stray" | sed 's/^/  /; s/$/ (a test process that did not finish)/'
        exit 1
    fi
    echo "Nothing left behind in $own or under $root."
    ;;
*)
    echo "usage: $0 snapshot <state> | compare <state> <test folders root>" >&2
    exit 2
    ;;
esac
