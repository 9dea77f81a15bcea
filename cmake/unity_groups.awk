# awk -v batch=<n> -v root=<project folder> -f unity_groups.awk <source files...>
#
# Puts the source files of one target into unity batches of at most `batch` files such that no
# two files of a batch declare the same name at the start of a line: a file's own helpers,
# constants, fixtures and macros (an anonymous namespace's contents are not indented), which
# would clash when the files are compiled as one. Qualified names (Class::Method) and lines
# inside raw string literals do not count; a name missed here (say an indented one) is caught
# by the compile itself, which then falls back to one file at a time (unity_compile.sh).
# Each file goes into the first batch with room and no clash, in the order given, so adding a
# file moves only the files after it. A file that includes the X11 headers goes alone, one that
# includes the API library's exports only with others that do.
# A file-level using-directive (`using namespace winsys;`) reaches every later file of its batch,
# whose own names then clash with the namespace's: such a file batches only with files that
# direct the same namespaces, and those come last in their batch.
# Prints one "<batch number> <file>" line per file, the files with using-directives last, in the
# order their batches must list them.

function finish_file(    g, n, fits) {
    if (file == "") return
    for (g = 1; g <= groups; g++) {
        if (alone) {
            g = groups + 1
            break
        }
        if (size[g] >= batch || kind[g] != api) continue
        if (directs != "" && (g in directed) && directed[g] != directs) continue
        fits = 1
        for (n in names) {
            if ((g, n) in taken) {
                fits = 0
                break
            }
        }
        if (fits) break
    }
    if (g > groups) groups = g
    kind[g] = api
    size[g] = alone ? batch : size[g] + 1
    for (n in names) taken[g, n] = 1
    if (directs == "") {
        print g, file
    } else {
        directed[g] = directs
        last[++lasts] = g " " file
    }
    split("", names)
}

# Whether the project header `path` (relative to `root`) is api/nxapi.h or includes it, through
# at most three levels of project headers; remembered per header.
function declares_exports(path, depth,    line, inner, found) {
    if (path == "api/nxapi.h") return 1
    if (path in exports) return exports[path]
    if (depth > 3 || root == "") return 0
    found = 0
    while (!found && (getline line < (root "/" path)) > 0) {
        if (line !~ /^#[ ]*include[ ]*"[^"]*\.h"/) continue
        inner = line
        sub(/^#[ ]*include[ ]*"/, "", inner)
        sub(/".*/, "", inner)
        found = declares_exports(inner, depth + 1)
    }
    close(root "/" path)
    exports[path] = found
    return found
}

# The name a declaration at the start of `line` declares, or "".
function declared_name(line,    name, depth) {
    if (line ~ /^(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P|namespace|template|return|extern|public|private|protected|friend|case|default)[^A-Za-z0-9_]/)
        return ""
    if (line ~ /^#/) {
        if (match(line, /^#[ ]*define[ ]+[A-Za-z_][A-Za-z0-9_]*/)) {
            name = substr(line, RSTART, RLENGTH)
            sub(/^#[ ]*define[ ]+/, "", name)
            return name
        }
        return ""
    }
    # A using-directive or using-declaration names nothing new; the same one in two files of a
    # batch is harmless.
    if (line ~ /^using[ ]+(namespace[ ]|[A-Za-z0-9_:]*::)/) return ""
    if (match(line, /^((static|inline|constexpr|const|typedef)[ ]+)*(struct|class|union|enum|enum[ ]+class|enum[ ]+struct|using)[ ]+[A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr(line, RSTART, RLENGTH)
        sub(/.*[ ]/, "", name)
        return name
    }
    # The first name followed by what starts a function, a variable or an initialiser, template
    # arguments left out; a type word there begins a function pointer type, as in
    # `int (*g_table[4])(int)`.
    for (depth = 0; depth < 4 && line ~ /<[^<>;]*>/; depth++) gsub(/<[^<>;]*>/, "", line)
    while (match(line, /[A-Za-z_~][A-Za-z0-9_:]*[ ]*[(=[;{]/)) {
        name = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        sub(/[ ]*[(=[;{]$/, "", name)
        if (name ~ /^(void|bool|char|short|int|long|unsigned|signed|float|double|auto|const)$/)
            continue
        if (name ~ /::/ || name ~ /^(operator|static_assert|sizeof|decltype|alignas|if|for|while|switch|do|else|return)$/)
            return ""
        return name
    }
    return ""
}

FNR == 1 {
    finish_file()
    file = FILENAME
    raw_end = ""
    alone = 0
    api = 0
    directs = ""
}

# The namespaces a file-level using-directive opens, in the order written.
/^using[ ]+namespace[ ]/ {
    directs = directs " " $3
}

# Xlib's macros (None, True, Status) and types (Region) reach every later file of a batch: a
# file that includes them goes alone.
/^#[ ]*include[ ]*[<"](X11\/|[^>"]*x11)/ {
    alone = 1
}

# The API library's C declarations of the exported names (api/nxapi.h) differ from the engine's
# own of the same names: files that include them, directly or through a project header, batch
# only with each other.
/^#[ ]*include[ ]*"[^"]*\.h"/ {
    if (!api) {
        header = $0
        sub(/^#[ ]*include[ ]*"/, "", header)
        sub(/".*/, "", header)
        api = declares_exports(header, 0)
    }
}

{
    # Inside a raw string literal (a macro listing, say) nothing is a declaration.
    if (raw_end != "") {
        if (index($0, raw_end) != 0) raw_end = ""
        next
    }
    # A raw string literal that goes on past this line: skip to its end.
    if (match($0, /R"[^ ()\\"]*\(/)) {
        delimiter = substr($0, RSTART + 2, RLENGTH - 3)
        rest = substr($0, RSTART + RLENGTH)
        if (index(rest, ")" delimiter "\"") == 0) raw_end = ")" delimiter "\""
    }
    if ($0 !~ /^[A-Za-z_#]/) next
    name = declared_name($0)
    if (name != "") names[name] = 1
    # The further names of a constant list, `constexpr int32_t kA = 1, kB = 2;`.
    if (name != "" && $0 ~ /^((static|inline|constexpr|const)[ ]+)+[A-Za-z_]/) {
        rest = $0
        while (match(rest, /,[ ]*[A-Za-z_][A-Za-z0-9_]*[ ]*=/)) {
            more = substr(rest, RSTART + 1, RLENGTH - 2)
            gsub(/[ ]/, "", more)
            names[more] = 1
            rest = substr(rest, RSTART + RLENGTH)
        }
    }
}

END {
    finish_file()
    for (i = 1; i <= lasts; i++) print last[i]
}
