#!/usr/bin/env python3
"""The layering check: every project include is allowed by the layer table, and no folders include
each other in a circle.

The layer table is read from the CMake files, so there is one table, the one the build uses:
the vm_library calls (a library, its folders under src/, its direct dependencies), the interface
groups made with add_library(<name> INTERFACE) (a group such as `sys` declares each of its
members), the executables (add_executable with the libraries of target_link_libraries) and the
benchmarks (vm_benchmark) and the fuzz targets (vm_fuzz). Rules:

  * a source of a library includes only headers of the library itself or of a library it
    declares directly (a header belongs to the library whose folder holds it, the innermost one
    when folders nest);
  * a test of a library (tests/<folder>) may use the same, tests/Support and the test helpers of
    its own library and of the libraries it declares, and the libraries declared for its tests
    only (vm_test_deps); a helper from elsewhere counts as part of each test that includes it (its
    includes are held to the including test's rule);
  * an executable's sources include only headers of the libraries it links directly;
  * the library graph has no cycle, and every declared library exists;
  * no two folders under src/ include each other, directly or through others (a folder and its
    Detail/ subfolders may), except the cycles listed in ALLOWED_FOLDER_CYCLES.

Usage: scripts/check-layers.py [project-root]. Prints each failure with its file:line and rule and
exits 1 when there is any.
"""
import collections
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
SRC = os.path.join(ROOT, 'src')
TESTS = os.path.join(ROOT, 'tests')
SUPPORT = 'Support'
SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')

# Folder cycles allowed, each with its reason. An entry names the folders of one cycle (a
# strongly connected set); a cycle that reaches beyond its entry fails, and so does an entry whose
# folders exist but no longer form a cycle, so the list only shrinks. It is empty: every folder,
# the raid world's included, is a layer of its own (docs/architecture.md gives the raid world's
# order).
ALLOWED_FOLDER_CYCLES = []

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Target:
    def __init__(self, name, deps, where, folders=(), files=()):
        self.name = name
        self.deps = deps          # as declared (libraries and groups; imported targets dropped)
        self.where = where        # the CMake file that declares it
        self.folders = list(folders)  # library folders under src/ (tests/ mirrors them)
        self.files = list(files)      # executable sources, absolute
        self.test_deps = []           # what only the library's tests use (vm_test_deps)


def cmake_calls(text, name):
    """Argument lists of every call of `name` in CMake text (comments and the bodies of function
    definitions removed: a body's calls name its parameters, not targets)."""
    text = re.sub(r'#[^\n]*', '', text)
    text = re.sub(r'(?<![\w-])function\s*\(.*?(?<![\w-])endfunction\s*\([^)]*\)', '', text, flags=re.S)
    for m in re.finditer(r'(?<![\w-])' + re.escape(name) + r'\s*\(([^)]*)\)', text):
        yield m.group(1).split()


def project_deps(args):
    return [a for a in args if '::' not in a and not a.isupper() and not a.startswith('$')]


def cmake_files(top):
    """The CMake files of the project (build trees and hidden folders left out)."""
    for root, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not os.path.isfile(os.path.join(root, d, 'CMakeCache.txt')))
        if 'CMakeLists.txt' in files:
            path = os.path.join(root, 'CMakeLists.txt')
            with open(path, encoding='utf-8') as f:
                yield root, os.path.relpath(path, ROOT), f.read()


def read_table():
    """libraries and executables by name, and groups: interface name -> members."""
    libraries, executables, groups, interfaces = {}, {}, {}, set()
    texts = list(cmake_files(ROOT))
    for folder, where, text in texts:
        for args in cmake_calls(text, 'vm_library'):
            name, rest = args[0], args[1:]
            if rest and rest[0] == 'FOLDERS':
                rest = rest[1:]
            folders = []
            while rest and rest[0] != 'DEPS':
                word = rest.pop(0)
                if word != 'WHOLE':
                    folders.append(word.strip('/'))
            libraries[name] = Target(name, project_deps(rest[1:]), where, folders=folders)
        for args in cmake_calls(text, 'add_library'):
            if len(args) >= 2 and args[1] == 'INTERFACE':
                interfaces.add(args[0])
        for args in cmake_calls(text, 'add_executable'):
            files = [os.path.join(folder, a) for a in args[1:] if a.endswith(SUFFIXES)]
            executables[args[0]] = Target(args[0], [], where, files=files)
        for args in cmake_calls(text, 'vm_benchmark'):
            libs = args[args.index('LIBS') + 1:] if 'LIBS' in args else []
            executables[args[0] + '_bench'] = Target(args[0] + '_bench', project_deps(libs), where,
                                                     files=[os.path.join(folder, args[1])])
        for args in cmake_calls(text, 'vm_fuzz'):
            # vm_fuzz(<name> [more sources] DEPS <libraries> [WHOLE <libraries>]): fuzz_<name>.
            head = args[:args.index('DEPS')] if 'DEPS' in args else args
            libs = [a for a in args[len(head):] if a not in ('DEPS', 'WHOLE')]
            files = [os.path.join(folder, head[0] + '.cpp')] + \
                [os.path.join(folder, a) for a in head[1:] if a.endswith(SUFFIXES)]
            executables['fuzz_' + head[0]] = Target('fuzz_' + head[0], project_deps(libs), where, files=files)
    for _, _, text in texts:
        for args in cmake_calls(text, 'vm_test_deps'):
            if args and args[0] in libraries:
                libraries[args[0]].test_deps += project_deps(args[1:])
        for args in cmake_calls(text, 'target_link_libraries'):
            if len(args) < 2:
                continue
            if args[0] in interfaces and args[1] == 'INTERFACE':
                groups[args[0]] = project_deps(args[2:])
            elif args[0] in executables:
                executables[args[0]].deps += project_deps(args[1:])
    return libraries, executables, groups


def expand(names, groups):
    out = set()
    for n in names:
        out |= expand(groups[n], groups) if n in groups else {n}
    return out


def owner_of(path, owners):
    """The library whose folder is the longest prefix of path (relative to src/ or tests/)."""
    best = None
    for folder in owners:
        if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
            best = folder
    return owners[best] if best is not None else None


def resolve(including, header):
    """Where a quoted include is found, as the compiler looks: beside the file, then src/, tests/."""
    for base in (os.path.dirname(including), SRC, TESTS):
        p = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(p):
            return p
    return None


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def project_files(top):
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for fn in sorted(files):
            if fn.endswith(SUFFIXES):
                yield os.path.join(root, fn)


def rel(path):
    return os.path.relpath(path, ROOT)


def under(path, top):
    return path.startswith(top + os.sep)


def check_includes(libraries, executables, groups, failures):
    owners = {folder: t.name for t in libraries.values() for folder in t.folders}
    allowed = {t.name: {t.name} | expand(t.deps, groups)
               for t in list(libraries.values()) + list(executables.values())}
    allowed_in_tests = {t.name: allowed[t.name] | expand(t.test_deps, groups) for t in libraries.values()}
    everything = dict(libraries, **executables)

    def check(path, target, tests, seen, chain):
        """The includes of `path`, made for `target` (or its tests)."""
        whose = f'tests of {target}' if tests else target
        usable = allowed_in_tests.get(target, allowed[target]) if tests else allowed[target]
        for number, header in includes(path):
            found = resolve(path, header)
            if found is None:
                continue
            where = f'{rel(path)}:{number}'
            if chain:
                where += ' (included from ' + ', '.join(chain) + ')'
            if under(found, TESTS):
                sub = os.path.relpath(found, TESTS)
                helper = SUPPORT if sub.startswith(SUPPORT + '/') else owner_of(sub, owners)
                if not tests or helper not in usable | {SUPPORT}:
                    failures.append(f'{where}: #include "{header}": {whose} may not use the test file '
                                    f'{rel(found)}; tests use tests/{SUPPORT} and the test helpers of '
                                    f'their own library and of the libraries it declares')
                elif helper != target and found not in seen:
                    # Another library's test helper counts as part of this test: what it includes,
                    # this test includes.
                    seen.add(found)
                    check(found, target, tests, seen, chain + [f'{rel(path)}:{number}'])
                continue
            if not under(found, SRC):
                continue
            used = owner_of(os.path.relpath(found, SRC), owners)
            if used is None:
                failures.append(f'{where}: #include "{header}": {rel(found)} belongs to no library')
            elif used not in usable:
                failures.append(f'{where}: #include "{header}": {whose} may not use {used}; declare it '
                                f'as a direct dependency of {target} ({everything[target].where}) or '
                                f'move the code')

    for top, tests in ((SRC, False), (TESTS, True)):
        for path in project_files(top):
            sub = os.path.relpath(path, top)
            if tests and sub.startswith(SUPPORT + '/'):
                continue
            target = owner_of(sub, owners)
            if target is not None:
                check(path, target, tests, set(), [])
            elif not tests:
                failures.append(f'{rel(path)}:1: the file belongs to no library of the table')
    for exe in executables.values():
        for path in exe.files:
            if os.path.isfile(path):
                check(path, exe.name, False, set(), [])


def strongly_connected(nodes, edges):
    """Tarjan's algorithm without recursion; yields each component of more than one node."""
    index, low, on, stack = {}, {}, set(), []
    for start in sorted(nodes):
        if start in index:
            continue
        index[start] = low[start] = len(index)
        stack.append(start)
        on.add(start)
        work = [(start, iter(sorted(edges.get(start, ()))))]
        while work:
            v, successors = work[-1]
            for w in successors:
                if w not in index:
                    index[w] = low[w] = len(index)
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            else:
                work.pop()
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[v])
                if low[v] == index[v]:
                    component = set()
                    while True:
                        w = stack.pop()
                        on.discard(w)
                        component.add(w)
                        if w == v:
                            break
                    if len(component) > 1:
                        yield component


def undetailed(folder):
    parts = folder.split('/')
    while parts and parts[-1].lower() == 'detail':
        parts.pop()
    return '/'.join(parts)


def check_folder_cycles(failures):
    edges = collections.defaultdict(dict)  # folder -> folder -> the first file:line of the edge
    for path in project_files(SRC):
        here = os.path.relpath(os.path.dirname(path), SRC)
        for number, header in includes(path):
            found = resolve(path, header)
            if found is None or not under(found, SRC):
                continue
            there = os.path.relpath(os.path.dirname(found), SRC)
            if there != here:
                edges[here].setdefault(there, f'{rel(path)}:{number}')
    nodes = set(edges) | {b for a in edges.values() for b in a}
    matched = set()
    for component in strongly_connected(nodes, edges):
        if len({undetailed(f) for f in component}) < 2:
            continue
        entries = {i for i, a in enumerate(ALLOWED_FOLDER_CYCLES) if component <= a}
        if entries:
            matched |= entries
            continue
        members = sorted(component)
        closing = sorted(f'{where} ({a} -> {b})' for a in members for b, where in edges[a].items() if b in component)
        failures.append('folder cycle: ' + ' <-> '.join(members) + '; the includes that make it:\n    ' +
                        '\n    '.join(closing))
    for i, entry in enumerate(ALLOWED_FOLDER_CYCLES):
        if i not in matched and all(os.path.isdir(os.path.join(SRC, f)) for f in entry):
            failures.append(f'{rel(__file__)}: the allowed folder cycle {sorted(entry)} is gone; '
                            'remove its entry')


def check_target_graph(libraries, executables, groups, failures):
    for t in list(libraries.values()) + list(executables.values()):
        for d in t.deps:
            if d not in libraries and d not in groups:
                failures.append(f'{t.where}: {t.name} declares {d}, which is no library of the table')
    edges = {t.name: expand(t.deps, groups) & set(libraries) for t in libraries.values()}
    for component in strongly_connected(set(libraries), edges):
        failures.append('library cycle: ' + ' <-> '.join(sorted(component)))


def main():
    libraries, executables, groups = read_table()
    if not libraries:
        print(f'check-layers: no vm_library call found under {SRC}', file=sys.stderr)
        return 1
    failures = []
    check_target_graph(libraries, executables, groups, failures)
    check_includes(libraries, executables, groups, failures)
    check_folder_cycles(failures)
    for f in failures:
        print(f)
    print(f'check-layers: {len(libraries)} libraries, {len(executables)} executables, {len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
