#!/bin/bash
# unity_compile.sh <linker> <compile command...>
#
# The compiler launcher of the batched (unity) build. A compile of anything but a unity batch
# runs unchanged. A batch is one translation unit made of several source files, so two files
# that each define a file-local name (an anonymous-namespace helper, a static function) of the
# same name clash there although each compiles on its own. When a batch fails, its files are
# compiled one by one instead and joined into the batch's object with a relocatable link, so a
# new file never breaks the build by its choice of local names; a note names the batch and its
# first error so the clash can be renamed away. A file that does not compile on its own fails
# as it would without batching, with its own errors.
set -u
linker=$1
shift
command=("$@")

# The positions of the source, the object and the dependency file in the command.
source_at=-1 object_at=-1 depfile_at=-1
for ((i = 1; i < ${#command[@]}; i++)); do
    case ${command[i - 1]} in
        -c) source_at=$i ;;
        -o) object_at=$i ;;
        -MF) depfile_at=$i ;;
    esac
done
if ((source_at < 0 || object_at < 0)) || [[ ${command[source_at]} != */Unity/unity_* ]]; then
    exec "${command[@]}"
fi
source=${command[source_at]}
object=${command[object_at]}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A batch that compiled file by file leaves <object>.clash beside its object, with its first
# error, until it compiles whole again (the test build lists these files at its end).
if "${command[@]}" 2>"$work/errors"; then
    cat "$work/errors" >&2
    rm -f "$object.clash"
    exit 0
fi
{
    echo "warning: ================ unity batch clash ================"
    echo "warning: $source does not compile as one file, so its files compile one by one and"
    echo "warning: the build does their work twice. Give the clashing names distinct names (or"
    echo "warning: use the one shared declaration). Its files and first error:"
    sed -n 's/^#include "\(.*\)"$/warning:   \1/p' "$source"
    grep -m1 'error' "$work/errors" | sed 's/^/warning:   /'
    echo "warning: ===================================================="
} >&2
echo "$source: $(grep -m1 'error' "$work/errors")" >"$object.clash"

# The batch lists its files as #include "<absolute path>" lines.
mapfile -t files < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$source")
objects=()
for ((n = 0; n < ${#files[@]}; n++)); do
    one=("${command[@]}")
    one[source_at]=${files[n]}
    one[object_at]=$work/$n.o
    ((depfile_at >= 0)) && one[depfile_at]=$work/$n.d
    "${one[@]}" || exit 1
    objects+=("$work/$n.o")
done
"$linker" -r -o "$object" "${objects[@]}" || exit 1

if ((depfile_at >= 0)); then
    # One rule: the batch's object depends on every file any of its sources read.
    {
        printf '%s:' "$object"
        for ((n = 0; n < ${#files[@]}; n++)); do
            sed -e '1s/^[^:]*://' -e 's/\\$//' "$work/$n.d"
        done | tr '\n' ' '
        echo
    } >"${command[depfile_at]}"
fi
