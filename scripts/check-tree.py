#!/usr/bin/env python3
"""The checks of the tree's shape; CTest runs each of them.

    scripts/check-tree.py includes [TOP]       "IncludeRule": the include rule over the tree
    scripts/check-tree.py includes-self-test   "IncludeRuleCatches": the include check on a small
                                               tree of its own, where it must catch every crossing
    scripts/check-tree.py twins [TOP]          "TestTwins": a test twin for every class folder

The include rule. Every quoted include is spelled from the root of what it names:
"Interface/Render/...", "Kernel/Log/Logger.h", "Support/Codecs/CodecsEnvironment.h",
"vellum-write/MetadataFile.h", or is a bare file name that lies beside the file that includes it.
Refused, with the file and the line:
  - a relative path ("../", "./"), in any of src, plugins, tests, bench, fuzz and tools;
  - in src and plugins, an include whose folder the including layer may not use (LAYERS below,
    the table of ARCHITECTURE.md), or that names no file of the tree;
  - in tests, bench and fuzz, an include that is neither a file of src, nor of the test support
    library, nor of a tool's library: a test's own helpers are in tests/Support/<Layer>/, never
    spelled like a source folder;
  - a bare file name that is not beside its includer.
The build shows each library only what it links, so most crossings fail to compile anyway; this
check also closes what compiles: relative paths and folders that a neighbour's link happens to
show.

From a class to its tests in one step. Every class folder src/<Layer>/<Class>/ (and
plugins/<Plugin>/<Class>/) has its twin tests/<Layer>/<Class>/, which holds the class's tests, or a README.md whose links name the tests
of the family that cover the class (the folder of the family's base or service). Listed, and a
failure:
  - class folders without a twin, or whose twin holds neither a test nor a README.md;
  - a README.md link to a file that does not exist;
  - folders of tests/<Layer>/ and fuzz/<Layer>/ that mirror no folder of src/<Layer>/ (shared
    test code lives in tests/Support/<Layer>/, fuzz/Support/).
src/Interface is grouped by family, not by class, and a flat layer (quillet) has no class folders.
A library inside a layer's folder (src/Host/Magic, src/Modules/tracelane) is a layer of its own.
"""

import os
import re
import sys

# Layer folder (under src/, or plugins/ for the plug-in) -> include prefixes it may use. The most
# specific folder wins: src/Host/Magic is not the rest of src/Host. The foundation lies below the
# interfaces, so it includes only itself; the kernel, above them, implements them.
BELOW = ['Kernel/', 'Foundation/', 'Interface/', 'Host/']
LAYERS = {
    'Host': ['Host/'],
    'Host/Magic': ['Host/Magic/'],
    'Foundation': ['Foundation/'],
    'Interface': ['Interface/', 'Foundation/', 'Host/HandleTypes.h'],
    'Kernel': BELOW,
    'Platform': ['Platform/'] + BELOW,
    'System': ['System/'] + BELOW,
    'Codecs': ['Codecs/'] + BELOW,
    'Services': ['Services/'] + BELOW,
    'Scene': ['Scene/'] + BELOW,
    'Resources': ['Resources/'] + BELOW,
    'quillet': ['quillet/', 'Foundation/'],
    'Nodes': ['Nodes/', 'Scene/', 'Resources/'] + BELOW,
    'Text': ['Text/', 'Scene/', 'Resources/'] + BELOW,
    'Script': ['Script/', 'quillet/', 'Scene/', 'Resources/', 'Nodes/', 'Text/'] + BELOW,
    'Modules': ['Modules/', 'quillet/', 'Scene/', 'Resources/'] + BELOW,
    'Application': None,
    'Flarewick': ['Flarewick/', 'Host/Magic/', 'Interface/', 'Kernel/', 'Foundation/'],
}

# Where the "Support/..." includes of tests, benchmarks and fuzz programs lie.
SUPPORT_ROOTS = ['tests', 'fuzz', 'bench']

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cpp', '.inl')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(top, folder):
    root = os.path.join(top, folder)
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def layer_of(rel):
    """The layer folder a file of src/ or plugins/ belongs to, the most specific first."""
    parts = rel.split('/')
    if parts[0] == 'plugins':
        return parts[1] if len(parts) > 2 else None
    for depth in (2, 1):
        key = '/'.join(parts[1:1 + depth])
        if len(parts) > depth + 1 and key in LAYERS:
            return key
    return parts[1]


def exists_in_src(top, path):
    if os.path.isfile(os.path.join(top, 'src', path)):
        return True
    # The record readers that the build generates from the schema.
    return re.fullmatch(r'Resources/Vellum/Meta_\w+\.h', path) is not None


def plugin_names(top):
    return set(folders(os.path.join(top, 'plugins')))


def unknown_include(top, include, first, tools, layer_names, support):
    """Why an include of a test, benchmark, fuzz program or tool names no file it may use, or None."""
    if support and first == 'Support':
        if not any(os.path.isfile(os.path.join(top, root, include)) for root in SUPPORT_ROOTS):
            return 'no such file in tests/Support, fuzz/Support or bench/Support'
    elif support and first in plugin_names(top):
        if not os.path.isfile(os.path.join(top, 'plugins', include)):
            return 'no such file in plugins'
    elif first in tools:
        if not os.path.isfile(os.path.join(top, 'tools', include)):
            return 'no such file in tools'
    elif first in layer_names:
        if not exists_in_src(top, include):
            return 'no such file in src' + (' (test helpers live in tests/Support/<Layer>/)' if support else '')
    else:
        return 'neither a folder of src, nor Support, nor a tool library' if support else 'neither a folder of src nor a tool library'
    return None


def check_includes(top):
    problems = []
    tools = sorted(d for d in os.listdir(os.path.join(top, 'tools')) if os.path.isdir(os.path.join(top, 'tools', d)))
    layer_names = set(p.split('/')[0] for p in LAYERS) | set(os.listdir(os.path.join(top, 'src')))

    for area in ('src', 'plugins', 'tests', 'bench', 'fuzz', 'tools'):
        if not os.path.isdir(os.path.join(top, area)):
            continue
        for path in sources(top, area):
            rel = os.path.relpath(path, top)
            with open(path, encoding='utf-8', errors='replace') as stream:
                lines = stream.read().splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match is None:
                    continue
                include = match.group(1)
                where = '%s:%d: "%s"' % (rel, number, include)

                if include.startswith('../') or include.startswith('./') or '/../' in include:
                    problems.append(where + ': a relative include; spell it from its root')
                    continue

                if '/' not in include:
                    if not os.path.isfile(os.path.join(os.path.dirname(path), include)):
                        problems.append(where + ': a bare name that is not beside its includer; spell it from its root')
                    continue

                first = include.split('/')[0]

                if area in ('src', 'plugins'):
                    layer = layer_of(rel)
                    allowed = LAYERS.get(layer, [])
                    if allowed is not None and not any(include == p or include.startswith(p) for p in allowed):
                        problems.append(where + ': layer %s may not include from %s' % (layer, first))
                    elif area == 'src' and first in layer_names and not exists_in_src(top, include):
                        problems.append(where + ': no such file in src')
                    continue

                # tests, bench, fuzz and tools: a file of src, of a tool's library, or of the
                # test support library (not for tools)
                problem = unknown_include(top, include, first, tools, layer_names, area != 'tools')
                if problem is not None:
                    problems.append(where + ': ' + problem)
    return problems


def self_test():
    """The check on a small tree of its own: every kind of crossing is caught, nothing else."""
    import tempfile
    files = {
        'src/Codecs/Good/Good.cpp': '#include "Codecs/Good/Good.h"\n#include "Interface/File/X.h"\n#include "Good.h"\n',
        'src/Codecs/Good/Good.h': '#include "Kernel/Log/Logger.h"\n#include "Foundation/String.h"\n',
        'src/Codecs/Bad/Bad.cpp': '#include "../../Services/Render/Render.h"\n#include "Scene/Node/Node.h"\n#include "Missing.h"\n#include "Codecs/Bad/Gone.h"\n',
        'src/quillet/q.cpp': '#include "Interface/File/X.h"\n#include "Foundation/String.h"\n',
        'src/Interface/File/X.h': '#include "Host/HandleTypes.h"\n#include "Host/Window/Window.h"\n#include "Kernel/Log/Logger.h"\n',
        'src/Kernel/Log/Logger.h': '#include "Interface/File/X.h"\n#include "Foundation/String.h"\n#include "Host/HandleTypes.h"\n',
        'src/Foundation/Math/Value.h': '#include "Foundation/String.h"\n#include "Interface/File/X.h"\n#include "Host/HandleTypes.h"\n#include "Kernel/Log/Logger.h"\n', 'src/Foundation/String.h': '', 'src/Host/HandleTypes.h': '',
        'src/Scene/Node/Node.h': '', 'src/Services/Render/Render.h': '',
        'tests/Scene/Node/NodeTest.cpp': '#include "Scene/Node/NodeHelper.h"\n#include "Support/Scene/NodeHelper.h"\n#include "Fixture/Env.h"\n',
        'tests/Support/Scene/NodeHelper.h': '',
        'tools/maker/Maker.cpp': '#include "maker/Maker.h"\n', 'tools/maker/Maker.h': '',
    }
    expected = [
        'src/Codecs/Bad/Bad.cpp:1: "../../Services/Render/Render.h": a relative include',
        'src/Codecs/Bad/Bad.cpp:2: "Scene/Node/Node.h": layer Codecs may not include from Scene',
        'src/Codecs/Bad/Bad.cpp:3: "Missing.h": a bare name',
        'src/Codecs/Bad/Bad.cpp:4: "Codecs/Bad/Gone.h": no such file in src',
        'src/Interface/File/X.h:2: "Host/Window/Window.h": layer Interface may not include from Host',
        'src/Interface/File/X.h:3: "Kernel/Log/Logger.h": layer Interface may not include from Kernel',
        'src/Foundation/Math/Value.h:2: "Interface/File/X.h": layer Foundation may not include from Interface',
        'src/Foundation/Math/Value.h:3: "Host/HandleTypes.h": layer Foundation may not include from Host',
        'src/Foundation/Math/Value.h:4: "Kernel/Log/Logger.h": layer Foundation may not include from Kernel',
        'src/quillet/q.cpp:1: "Interface/File/X.h": layer quillet may not include from Interface',
        'tests/Scene/Node/NodeTest.cpp:1: "Scene/Node/NodeHelper.h": no such file in src',
        'tests/Scene/Node/NodeTest.cpp:3: "Fixture/Env.h": neither a folder of src',
    ]
    with tempfile.TemporaryDirectory(prefix='dovaline-include-rule-') as top:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            with open(os.path.join(top, name), 'w') as stream:
                stream.write(text)
        problems = check_includes(top)
    missed = [e for e in expected if not any(p.startswith(e) for p in problems)]
    extra = [p for p in problems if not any(p.startswith(e) for e in expected)]
    for line in missed:
        print('not caught: ' + line)
    for line in extra:
        print('caught wrongly: ' + line)
    if missed or extra:
        return 1
    print('include rule: the check catches every crossing of its own test tree')
    return 0

FAMILY_LAYERS = {'Interface'}
NESTED_LAYERS = {'Host/Magic', 'Modules/tracelane'}
TEST_SUFFIXES = ('.cpp', '.h', '.py')
LINK = re.compile(r'\]\(([^)#]+)\)')


def folders(path):
    if not os.path.isdir(path):
        return []
    return sorted(d for d in os.listdir(path) if os.path.isdir(os.path.join(path, d)) and not d.startswith('.') and d != '__pycache__')


def layers(src):
    found = []
    for layer in folders(src):
        found.append(layer)
    for nested in sorted(NESTED_LAYERS):
        if os.path.isdir(os.path.join(src, nested)):
            found.append(nested)
    return found


def holds_files(path):
    for _base, _dirs, files in os.walk(path):
        if files:
            return True
    return False


def source_root(top, layer):
    """The folder of a layer's sources: src/<Layer>/, or plugins/<Plugin>/ for a plug-in."""
    for area in ('src', 'plugins'):
        if os.path.isdir(os.path.join(top, area, layer)):
            return area
    return None


def check_twins(top):
    src = os.path.join(top, 'src')
    problems = []

    roots = [('src', layer) for layer in layers(src)] + [('plugins', name) for name in folders(os.path.join(top, 'plugins'))]
    for area, layer in roots:
        if layer in FAMILY_LAYERS:
            continue
        for name in folders(os.path.join(top, area, layer)):
            rel = layer + '/' + name
            if rel in NESTED_LAYERS or not holds_files(os.path.join(top, area, rel)):
                continue
            twin = os.path.join(top, 'tests', rel)
            if not os.path.isdir(twin):
                problems.append('%s/%s/ has no twin tests/%s/' % (area, rel, rel))
                continue
            files = os.listdir(twin)
            readme = os.path.join(twin, 'README.md')
            if not any(f.endswith(TEST_SUFFIXES) for f in files) and not os.path.isfile(readme):
                problems.append('tests/%s/ holds neither a test nor a README.md naming the tests that cover it' % rel)
            if os.path.isfile(readme):
                with open(readme, encoding='utf-8') as stream:
                    text = stream.read()
                links = LINK.findall(text)
                if not links:
                    problems.append('tests/%s/README.md links no test' % rel)
                for link in links:
                    if not os.path.exists(os.path.normpath(os.path.join(twin, link))):
                        problems.append('tests/%s/README.md links %s, which does not exist' % (rel, link))

    for area in ('tests', 'fuzz'):
        for layer in folders(os.path.join(top, area)):
            if layer == 'Support':
                continue
            root = source_root(top, layer)
            if root is None:
                problems.append('%s/%s/ mirrors no layer of src/ or plug-in of plugins/' % (area, layer))
                continue
            for name in folders(os.path.join(top, area, layer)):
                rel = layer + '/' + name
                if rel in NESTED_LAYERS:
                    continue
                if not os.path.isdir(os.path.join(top, root, rel)):
                    problems.append('%s/%s/ mirrors no folder of %s/ (shared code goes to %s/Support/)' % (area, rel, root, area))
        if area == 'tests':
            for layer in folders(os.path.join(top, 'tests', 'Support')):
                if source_root(top, layer) is None:
                    problems.append('tests/Support/%s/ is named after no layer of src/ or plug-in of plugins/' % layer)

    return problems


def report(problems, name, good, bad):
    for problem in problems:
        print(problem)
    if problems:
        print('%s: %d %s' % (name, len(problems), bad))
        return 1
    print('%s: %s' % (name, good))
    return 0


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ''
    top = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..'))
    if what == 'includes':
        return report(check_includes(top), 'include rule', 'every include keeps it', 'includes break it')
    if what == 'includes-self-test':
        return self_test()
    if what == 'twins':
        return report(check_twins(top), 'test twins', 'every class folder has its twin', 'problems')
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
