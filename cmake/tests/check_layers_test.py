"""The layer check finds what breaks the layers: each case plants one use in a small tree of its
own (or in a copy of the real table) and expects the check to fail on exactly that use, or to
pass when the use is allowed."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(PROJECT, 'cmake'))
import check_layers  # noqa: E402

TABLE = '''# Layers

```layers
low:
low/room: low/.
mid: low+
mid/tests: extra          # its tests also use extra
top: mid+
extra: low
side: low/only.h
(test code): support
support:
```
'''

BASE_FILES = {
    'low/a.h': '',
    'low/only.h': '',
    'low/room/r.h': '#include "low/a.h"\n',
    'low/tests/low_fixture.h': '',
    'mid/m.cc': '#include "low/a.h"\n#include "low/room/r.h"\n#include <vector>\n',
    'mid/tests/m_test.cc': '#include "mid/m.h"\n#include "extra/e.h"\n#include "support/s.h"\n',
    'mid/m.h': '',
    'top/t.h': '',
    'top/t.cc': '#include "mid/m.h"\n#include "low/a.h"\n',
    'extra/e.h': '',
    'side/s.cc': '#include "low/only.h"\n',
    'support/s.h': '',
}


def run_check(root, links=None):
    """(exit status, what the check printed)."""
    argv = ['--root', root] + (['--links', links] if links else [])
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        status = check_layers.main(argv)
    return status, out.getvalue()


class FixtureTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(dir=os.environ.get('TEST_TMPDIR'))
        self.addCleanup(shutil.rmtree, self.root)
        self.write('ARCHITECTURE.md', TABLE)
        for path, text in BASE_FILES.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)

    def test_the_tree_as_made_passes(self):
        self.assertEqual(run_check(self.root), (0, ''))

    def test_each_planted_use_fails_alone(self):
        # (file, text, what the single fault names)
        cases = [
            ('low/up.cc', '#include "mid/m.h"\n', 'low/up.cc:1: includes mid/m.h'),
            ('mid/deep.cc', '\n#include "top/t.h"\n', 'mid/deep.cc:2: includes top/t.h'),
            ('low/room/up.cc', '#include "low/room/../../mid/m.h"\n', 'includes mid/m.h'),
            ('low/room/other.cc', '#include "low/only.h"\n#include "extra/e.h"\n',
             'includes extra/e.h'),
            ('side/wide.cc', '#include "low/a.h"\n', 'side/wide.cc:1: includes low/a.h'),
            ('mid/fixture_use.cc', '#include "low/tests/low_fixture.h"\n',
             'includes low/tests/low_fixture.h'),
            ('mid/extra_use.cc', '#include "extra/e.h"\n', 'includes extra/e.h'),
            ('low/tests/up_test.cc', '#include "mid/m.h"\n', 'includes mid/m.h'),
            ('newfolder/n.cc', '', 'newfolder: a folder of production code'),
            ('newfolder/tests/n_test.cc', '', 'newfolder/tests: test code in no folder'),
            ('mid/unlisted/u.cc', '#include "low/a.h"\n', 'mid/unlisted: a folder of production'),
        ]
        for path, text, fault in cases:
            with self.subTest(path=path):
                self.write(path, text)
                status, out = run_check(self.root)
                os.remove(os.path.join(self.root, path))
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.splitlines()), 1, out)
                self.assertIn(fault, out)

    def test_uses_the_table_allows_pass(self):
        cases = [
            ('top/below.cc', '#include "low/room/r.h"\n'),
            ('mid/tests/x_test.cc', '#include "low/tests/low_fixture.h"\n#include "top/../mid/m.h"\n'),
            ('top/tests/t_test.cc', '#include "low/tests/low_fixture.h"\n#include "mid/m.h"\n'),
            ('mid/bare.cc', '#include "m.h"\n#include "gtest/gtest.h"\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                self.write(path, text)
                status, out = run_check(self.root)
                os.remove(os.path.join(self.root, path))
                self.assertEqual((status, out), (0, ''))

    def test_a_planted_upward_link_fails(self):
        links = os.path.join(self.root, 'links.tsv')
        rows = [
            'low_lib\tlow\tlow/a.cc\t',
            'mid_lib\tmid\tmid/m.cc\tlow_lib GTest::gtest',
            'mid_lib_tests\tmid\tmid/tests/m_test.cc;fuzz/replay.cc\tmid_lib extra_lib',
            'extra_lib\textra\textra/e.cc\t',
            'top_prog\ttop\ttop/t.cc\t$<LINK_LIBRARY:WHOLE_ARCHIVE,mid_lib>',
        ]
        with open(links, 'w', encoding='utf-8') as f:
            f.write('\n'.join(rows) + '\n')
        self.assertEqual(run_check(self.root, links), (0, ''))
        with open(links, 'a', encoding='utf-8') as f:
            f.write('low_lib2\tlow\tlow/b.cc\t$<LINK_LIBRARY:WHOLE_ARCHIVE,top_prog>\n')
            f.write('mid_lib2\tmid\tmid/n.cc\tmid_lib_tests\n')
        status, out = run_check(self.root, links)
        self.assertEqual(status, 1)
        self.assertEqual(sorted(out.splitlines()), [
            'target low_lib2 (low) links top_prog (top), which low may not use',
            'target mid_lib2 (mid) links mid_lib_tests (mid/tests), which mid may not use',
        ])

    def test_a_table_that_cannot_be_read_stops_the_check(self):
        for table in ['# no block\n', '```layers\nlow\n```\n', '```layers\nlow:\nlow:\n```\n',
                      '```layers\nlow: missing+\n```\n']:
            with self.subTest(table=table):
                self.write('ARCHITECTURE.md', table)
                self.assertEqual(run_check(self.root)[0], 2)


class RealTable(unittest.TestCase):
    """The project's own table: an upward include planted into a copy of one real folder."""

    def test_an_upward_include_in_the_real_tree_fails(self):
        root = tempfile.mkdtemp(dir=os.environ.get('TEST_TMPDIR'))
        self.addCleanup(shutil.rmtree, root)
        shutil.copy(os.path.join(PROJECT, 'ARCHITECTURE.md'), root)
        for folder in ['engine/storage', 'desktop/frontend']:
            shutil.copytree(os.path.join(PROJECT, folder), os.path.join(root, folder),
                            ignore=shutil.ignore_patterns('tests', 'fuzz', 'testing'))
        os.makedirs(os.path.join(root, 'engine/storage/tests'))
        self.assertEqual(run_check(root), (0, ''))
        with open(os.path.join(root, 'engine/storage/tests/planted_test.cc'), 'w') as f:
            f.write('#include "desktop/frontend/program_start.h"\n')
        status, out = run_check(root)
        self.assertEqual(status, 1)
        self.assertEqual(out, 'engine/storage/tests/planted_test.cc:1: includes '
                              'desktop/frontend/program_start.h, which engine/storage may not use\n')

    def assert_upward_includes_fail(self, library, cases):
        """Each (room, header) of `cases` plants in a copy of `library` an include of a header of
        a room above or beside the room, or of the library's own folder above its rooms; the
        check fails on exactly that include."""
        root = tempfile.mkdtemp(dir=os.environ.get('TEST_TMPDIR'))
        self.addCleanup(shutil.rmtree, root)
        shutil.copy(os.path.join(PROJECT, 'ARCHITECTURE.md'), root)
        shutil.copytree(os.path.join(PROJECT, library), os.path.join(root, library),
                        ignore=shutil.ignore_patterns('tests', 'fuzz', 'testing'))
        self.assertEqual(run_check(root), (0, ''))
        for room, header in cases:
            with self.subTest(room=room, header=header):
                planted = os.path.join(root, library, room, 'planted.cc')
                with open(planted, 'w', encoding='utf-8') as f:
                    f.write(f'#include "{library}/{header}"\n')
                status, out = run_check(root)
                os.remove(planted)
                self.assertEqual(status, 1, out)
                self.assertEqual(out, f'{library}/{room}/planted.cc:1: includes '
                                      f'{library}/{header}, which {library}/{room} '
                                      'may not use\n')

    def test_an_upward_include_between_display_rooms_fails(self):
        self.assert_upward_includes_fail('engine/display', [
            ('screen', 'painting/paint_target.h'),
            ('painting', 'coloring/recolor.h'),
            ('coloring', 'rows/window_rows.h'),
            ('printing', 'rows/window_rows.h'),
            ('rows', 'views/cursor_placement.h'),
            ('rows', 'printing/print_pages.h'),
            ('views', 'refresh/refresh_cycle.h'),
        ])

    def test_an_upward_include_between_window_system_rooms_fails(self):
        self.assert_upward_includes_fail('winsys', [
            ('base', 'core/session.h'),
            ('core', 'controls/frame.h'),
            ('core', 'x11/display.h'),
            ('core', 'session_start.h'),
            ('controls', 'x11/display.h'),
            ('controls', 'session_start.h'),
            ('x11', 'controls/frame.h'),
            ('x11', 'session_start.h'),
        ])


if __name__ == '__main__':
    unittest.main()
