#!/usr/bin/env python3
"""Checks every #include and every target link against the layering ARCHITECTURE.md allows.

The allowed layering is the fenced block marked `layers` in ARCHITECTURE.md, so the document and
the check cannot drift: the block's own comments describe its form. In short, each line names a
folder and what its code may use besides its own folder and the folders under it:

    folder: entry entry ...

    X       the folder X and every folder under it
    X+      X and every folder under it, and all that X may use, and so on down ("X and below")
    X/.     the files of X itself, not the folders under it
    X/f.h   that one file (a header only: a link needs the folder)
    *       everything

Folder names take `{a,b}` alternatives and `*` for one path component. A file belongs to the
deepest folder listed that holds it, and every folder that holds production code must be listed.
Files under a folder named tests, testing or fuzz, and the benchmarks under bench, are test
code: production code never uses them; test code may use its own folder's whole tree, everything its folder may use (their test
code too) and what the line `(test code):` names. A test folder listed itself (X/tests) may use
what it names besides all that X's test code may.

Target links come from the file CMake writes at configure time (cmake/NorvexLayers.cmake): one
line per target of the project, `name<TAB>folder<TAB>sources<TAB>link items`. A target belongs
to the folder of its sources and is test code when one of them is.

Exit status 0 when everything is allowed; 1 with one line per fault otherwise; 2 when the table
itself cannot be read.
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.cc')
TEST_FOLDERS = {'tests', 'testing', 'fuzz', 'bench'}
SKIPPED_FOLDERS = {'.git', 'build'}
TEST_CODE_KEY = '(test code)'
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


class TableError(Exception):
    pass


def expand_braces(text):
    """a/{b,c}/d -> [a/b/d, a/c/d]; braces do not nest."""
    match = re.search(r'\{([^{}]*)\}', text)
    if not match:
        return [text]
    head, tail = text[:match.start()], text[match.end():]
    return [word for choice in match.group(1).split(',')
            for word in expand_braces(head + choice.strip() + tail)]


def read_table(architecture_text):
    """The lines of the `layers` block: {folder pattern: [entries]}, in the order given."""
    block = re.search(r'^```layers[ \t]*\n(.*?)^```', architecture_text, re.M | re.S)
    if not block:
        raise TableError('ARCHITECTURE.md has no ```layers block')
    table = {}
    for number, line in enumerate(block.group(1).splitlines(), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if ':' not in line:
            raise TableError(f'layers block line {number}: no colon: {line}')
        keys, entries = line.split(':', 1)
        for key in expand_braces(keys.strip()):
            if key in table:
                raise TableError(f'layers block line {number}: {key} is listed twice')
            table[key] = [word for entry in entries.split() for word in expand_braces(entry)]
    return table


def is_test_path(path):
    return any(part in TEST_FOLDERS for part in path.split('/')[:-1])


def tested_folder(key):
    """The folder whose test code a listed folder holds (mid for mid/tests/x), or None."""
    parts = parts_of(key)
    for index, part in enumerate(parts):
        if part in TEST_FOLDERS:
            return '/'.join(parts[:index]) if index > 0 else None
    return None


def parts_of(folder):
    return [] if folder in ('', '.') else folder.split('/')


def key_matches(key, folder_parts):
    """How many leading components of folder_parts the folder pattern `key` covers, or -1."""
    key_parts = parts_of(key)
    if len(key_parts) > len(folder_parts):
        return -1
    for pattern, part in zip(key_parts, folder_parts):
        if not fnmatch.fnmatchcase(part, pattern):
            return -1
    return len(key_parts)


class Layers:
    def __init__(self, table):
        self.table = table
        self.closures = {}
        for key in table:  # a line naming X+ of a folder not listed fails at once
            self.entries_of(key)

    def owner(self, folder):
        """The listed folder (its real path) that holds `folder`, or None."""
        folder_parts = parts_of(folder)
        best, best_length, best_exact = None, -1, False
        for key in self.table:
            if key == TEST_CODE_KEY:
                continue
            length = key_matches(key, folder_parts)
            if length < 0:
                continue
            exact = '*' not in key
            if length > best_length or (length == best_length and exact and not best_exact):
                best, best_length, best_exact = key, length, exact
        if best is None:
            return None
        return '/'.join(folder_parts[:best_length]), best

    def entries_of(self, key):
        """Every entry `key` may use, with X+ opened out into X and X's own entries, down."""
        if key in self.closures:
            return self.closures[key]
        self.closures[key] = []  # a cycle of X+ ends here
        found = []
        if tested_folder(key) is not None:
            # A test folder listed adds to what the folder it tests may use.
            tested = self.owner(tested_folder(key))
            if tested is not None:
                found.append(tested[0])
                found.extend(self.entries_of(tested[1]))
        for entry in self.table.get(key, []):
            if entry.endswith('+'):
                below = entry[:-1]
                if below not in self.table:
                    raise TableError(f'{key}: {entry} names a folder that is not listed')
                found.append(below)
                found.extend(self.entries_of(below))
            else:
                found.append(entry)
        self.closures[key] = found
        return found

    def allows(self, user_folder, user_key, user_is_test, used_path, used_is_test, used_is_file):
        """Whether code of user_folder (listed as user_key) may use used_path: a file when
        used_is_file, else a target's folder."""
        if used_is_test and not user_is_test:
            return False
        used_folder = os.path.dirname(used_path) if used_is_file else used_path
        if under(used_folder, user_folder):
            return True
        entries = list(self.entries_of(user_key))
        if user_is_test:
            entries += self.entries_of(TEST_CODE_KEY)
        for entry in entries:
            if entry == '*':
                return True
            if entry.endswith('/.'):
                if used_folder == entry[:-2]:
                    return True
            elif entry.endswith(SOURCE_SUFFIXES):
                if used_is_file and used_path == entry:
                    return True
            elif under(used_folder, entry):
                return True
        return False


def under(folder, ancestor):
    return folder == ancestor or folder.startswith(ancestor + '/')


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if d not in SKIPPED_FOLDERS and not d.startswith('build'))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, user, name):
    """The project file an include names, relative to root, or None for a system header.
    Looked up beside the including file, from the root, then in its folder's tests/."""
    candidates = [os.path.join(os.path.dirname(user), name), name]
    parts = user.split('/')
    if 'tests' in parts:
        candidates.append(os.path.join(*parts[:parts.index('tests') + 1], name))
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if not path.startswith('..') and os.path.isfile(os.path.join(root, path)):
            return path
    return None


class Check:
    def __init__(self, root, layers):
        self.root = root
        self.layers = layers
        self.faults = []

    def owner_or_fault(self, folder, what):
        found = self.layers.owner(folder)
        if found is None:
            self.faults.append(f'{what}: folder {folder or "."} is in no folder of the table')
        return found

    def check_folders_listed(self, files):
        """Every folder of production code is a line of the table, not just inside one; test
        code lies inside a folder of the table."""
        seen = set()
        for path in files:
            folder = os.path.dirname(path)
            if folder in seen:
                continue
            seen.add(folder)
            found = self.layers.owner(folder)
            if is_test_path(path):
                if found is None:
                    self.faults.append(f'{folder}: test code in no folder ARCHITECTURE.md lists')
            elif found is None or found[0] != folder:
                self.faults.append(f'{folder or "."}: a folder of production code that '
                                   'ARCHITECTURE.md does not list')

    def check_includes(self, files):
        for path in files:
            found = self.layers.owner(os.path.dirname(path))
            if found is None:
                continue  # reported by check_folders_listed
            folder, key = found
            with open(os.path.join(self.root, path), encoding='utf-8', errors='replace') as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                used = resolve(self.root, path, match.group(1))
                if used is None:
                    continue
                line = text.count('\n', 0, match.start()) + 1
                if not self.layers.allows(folder, key, is_test_path(path), used,
                                          is_test_path(used), True):
                    self.faults.append(f'{path}:{line}: includes {used}, which {key} may not use')

    def check_links(self, links_file):
        targets = {}
        with open(links_file, encoding='utf-8') as f:
            for line in f:
                fields = line.rstrip('\n').split('\t')
                if len(fields) != 4:
                    continue
                name, folder, sources, items = fields
                targets[name] = (folder, [s for s in sources.split(';') if s], items)
        placed = {name: self.place_target(name, folder, sources)
                  for name, (folder, sources, _) in targets.items()}
        for name, (_, _, items) in targets.items():
            if not placed[name]:
                continue
            folders, is_test = placed[name]
            for used in sorted(set(re.findall(r'[A-Za-z0-9_.+:-]+', items))):
                if used == name or not placed.get(used):
                    continue
                used_folders, used_is_test = placed[used]
                used_folder = used_folders[0][0]
                if not any(self.layers.allows(folder, key, is_test, used_folder, used_is_test,
                                              False) for folder, key in folders):
                    self.faults.append(f'target {name} ({folders[0][0]}) links {used} '
                                       f'({used_folder}), which {folders[0][1]} may not use')

    def place_target(self, name, folder, sources):
        """([(folder, table key)], is test code) of a target. The folders are those its own
        sources (those in the folder that defines it) belong to, the one holding them all
        first; a link serves them all, so one of them allowing it is enough. A target of no
        sources there belongs to the folder that defines it."""
        own = sorted({os.path.dirname(s) for s in sources if under(s, folder)}) or [folder]
        places = []
        for source_folder in [os.path.commonpath(own)] + own:
            found = self.owner_or_fault(source_folder, f'target {name}')
            if found is None:
                return None
            if found not in places:
                places.append(found)
        return places, any(is_test_path(s) for s in sources)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True, help='the source tree')
    parser.add_argument('--links', help='the target links CMake wrote')
    args = parser.parse_args(argv)
    try:
        with open(os.path.join(args.root, 'ARCHITECTURE.md'), encoding='utf-8') as f:
            layers = Layers(read_table(f.read()))
        check = Check(args.root, layers)
        files = list(source_files(args.root))
        check.check_folders_listed(files)
        check.check_includes(files)
        if args.links:
            check.check_links(args.links)
    except TableError as error:
        print(f'check_layers: {error}', file=sys.stderr)
        return 2
    for fault in check.faults:
        print(fault)
    if check.faults:
        print(f'check_layers: {len(check.faults)} uses that ARCHITECTURE.md does not allow',
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
