#!/bin/sh
# Compares the matcher of the working tree with that of an earlier commit on generated patterns
# and texts: builds driver.cc against each tree's common sources and diffs their outputs.
# Usage: run.sh <commit> [first seed] [last seed] [patterns per seed]
set -e
base=${1:?a commit to compare with}
first=${2:-1}
last=${3:-6}
count=${4:-1000}
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/old"
git -C "$tree" archive "$base" common | tar -x -C "$work/old"
build() {  # build <source tree> <binary>
    c++ -O2 -std=c++20 -I"$1" "$here/driver.cc" "$1"/common/regex_*.cc "$1"/common/chars.cc \
        "$1"/common/suballoc.cc "$1"/common/text_search.cc "$1"/common/escape.cc \
        "$1"/common/size_class_pool.cc -lgtest -pthread -o "$2"
}
build "$work/old" "$work/old_driver" &
build "$tree" "$work/new_driver"
wait
lines=0
status=0
for seed in $(seq "$first" "$last"); do
    "$work/old_driver" "$seed" "$count" > "$work/old.txt"
    "$work/new_driver" "$seed" "$count" > "$work/new.txt"
    lines=$((lines + $(wc -l < "$work/old.txt")))
    if ! cmp -s "$work/old.txt" "$work/new.txt"; then
        echo "seed $seed differs:"
        diff "$work/old.txt" "$work/new.txt" | head -20
        status=1
    fi
done
echo "$((last - first + 1)) seeds of $count patterns, $lines lines compared"
exit $status
