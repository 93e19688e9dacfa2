#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on small project trees made for each case."""
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check-layers.py')

# low <- mid <- top; `grp` groups low and mid; `user` declares the group; `inner` lives inside
# low's folder; `tool` is an executable linking mid.
TABLE = {
    'src/CMakeLists.txt': '''
vm_library(inner Low/Inner)
vm_library(low   Low)
vm_library(mid   Mid DEPS low Ext::lib)   # imported targets are not in the table
vm_library(top   Top DEPS mid)
add_library(grp INTERFACE)
target_link_libraries(grp INTERFACE low mid)
vm_library(user  User DEPS grp)
''',
    'apps/tool/CMakeLists.txt': 'add_executable(tool main.cpp)\ntarget_link_libraries(tool PRIVATE mid)\n',
    'src/Low/low.h': '',
    'src/Low/Inner/inner.h': '',
    'src/Mid/mid.h': '#include "Low/low.h"\n',
    'src/Top/top.h': '#include "Mid/mid.h"\n',
    'src/User/user.cpp': '#include "Low/low.h"\n#include "Mid/mid.h"\n',
    'tests/Support/log.h': '',
    'tests/Mid/MidHelper.h': '#include "Low/low.h"\n',
    'tests/Top/TopTest.cpp': '#include "Top/top.h"\n#include "Support/log.h"\n',
    'apps/tool/main.cpp': '#include "Mid/mid.h"\n',
}


def allowed_cycles():
    # The script runs main() only as a program, so running it as a file just defines its table.
    return runpy.run_path(CHECK, run_name='check_layers')['ALLOWED_FOLDER_CYCLES']


# The folders of the first allowed cycle, while the script allows one.
ALLOWED = [sorted(a) for a in allowed_cycles()]
ENGINE = ALLOWED[0] if ALLOWED else []


def engine_tree(with_cycle):
    """The folders of the allowed cycle in one library; the first two include each other, or none do."""
    files = {f'src/{f}/x.h': '' for f in ENGINE}
    if with_cycle:
        files[f'src/{ENGINE[0]}/x.h'] = f'#include "{ENGINE[1]}/x.h"\n'
        files[f'src/{ENGINE[1]}/x.h'] = f'#include "{ENGINE[0]}/x.h"\n'
    files['src/CMakeLists.txt'] = TABLE['src/CMakeLists.txt'] + f'vm_library(engine {ENGINE[0].split("/")[0]})\n'
    return files


# (case, files added or replaced, texts every one of which the output names; none: passes)
CASES = [
    ('the table as it is', {}, None),
    ('a library reached only through another', {'src/Top/top.cpp': '#include "Low/low.h"\n'},
     ['src/Top/top.cpp:1', 'top may not use low']),
    ('a header of a nested library', {'src/Low/low.cpp': '#include "Low/Inner/inner.h"\n'},
     ['src/Low/low.cpp:1', 'low may not use inner']),
    ('a relative include', {'src/Top/Sub/x.cpp': '#include "../../Low/low.h"\n'},
     ['src/Top/Sub/x.cpp:1', 'top may not use low']),
    ('a test of an undeclared library', {'tests/Top/LowTest.cpp': '\n#include "Low/low.h"\n'},
     ['tests/Top/LowTest.cpp:2', 'tests of top may not use low']),
    ('a support header that includes too much',
     {'tests/Support/log.h': '#include "Low/low.h"\n'},
     ['tests/Support/log.h:1 (included from tests/Top/TopTest.cpp:2)', 'tests of top may not use low']),
    ('the test helper of a declared library', {'tests/Top/HelperTest.cpp': '#include "Mid/MidHelper.h"\n'},
     ['tests/Mid/MidHelper.h:1 (included from tests/Top/HelperTest.cpp:1)', 'tests of top may not use low']),
    ('the test helper of an undeclared library', {'tests/User/UserTest.cpp': '#include "Top/top.h"\n',
                                                  'tests/Low/LowHelper.h': '', 'tests/Mid/MidTest.cpp':
                                                  '#include "Top/TopTest.cpp"\n'},
     ['tests/User/UserTest.cpp:1', 'tests of user may not use top', 'tests/Mid/MidTest.cpp:1',
      'may not use the test file tests/Top/TopTest.cpp']),
    ('an executable', {'apps/tool/main.cpp': '#include "Top/top.h"\n'},
     ['apps/tool/main.cpp:1', 'tool may not use top']),
    ('a file outside every library', {'src/Stray/x.h': ''}, ['src/Stray/x.h:1', 'belongs to no library']),
    ('an undeclared library name', {'src/CMakeLists.txt': TABLE['src/CMakeLists.txt'] + 'vm_library(x X DEPS nope)\n'},
     ['x declares nope']),
    ('a library cycle', {'src/CMakeLists.txt': TABLE['src/CMakeLists.txt'].replace('vm_library(low   Low)',
                                                                                  'vm_library(low Low DEPS top)')},
     ['library cycle: low <-> mid <-> top']),
    ('folders of one library in a circle', {'src/Top/A/a.h': '#include "Top/B/b.h"\n',
                                            'src/Top/B/b.h': '#include "Top/A/a.h"\n'},
     ['folder cycle: Top/A <-> Top/B', 'src/Top/A/a.h:1 (Top/A -> Top/B)', 'src/Top/B/b.h:1 (Top/B -> Top/A)']),
    ('a folder and its Detail', {'src/Top/t.h': '#include "Top/Detail/d.h"\n',
                                 'src/Top/Detail/d.h': '#include "Top/t.h"\n'}, None),
] + ([] if not ENGINE else [
    ('an allowed cycle that is gone', 'engine without cycle', ['is gone; remove its entry']),
    ('an allowed cycle', 'engine with cycle', None),
])


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for case, changes, expected in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                if isinstance(changes, str):
                    changes = engine_tree(changes == 'engine with cycle')
                write_tree(root, dict(TABLE, **changes))
                run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                    continue
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                for text in expected:
                    self.assertIn(text, run.stdout)

    def test_a_table_without_libraries_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {'src/CMakeLists.txt': '# nothing\n'})
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn('no vm_library call', run.stderr)


if __name__ == '__main__':
    unittest.main()
