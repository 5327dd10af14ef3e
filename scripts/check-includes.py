#!/usr/bin/env python3
"""The include rule, checked over the whole tree (CTest runs it as "IncludeRule").

    scripts/check-includes.py [TOP]
    scripts/check-includes.py --self-test    the check run on a small tree of its own

Every quoted include is spelled from the root of what it names: "Interface/Render/...",
"Foundation/Log/Logger.h", "Support/Codecs/CodecsEnvironment.h", "vellum-write/MetadataFile.h",
or is a bare file name that lies beside the file that includes it. Refused, with the file and the
line:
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
"""

import os
import re
import sys

# Layer folder (under src/, or plugins/ for the plug-in) -> include prefixes it may use. The most
# specific folder wins: src/Host/Magic is not the rest of src/Host.
BELOW = ['Foundation/', 'Interface/', 'Host/']
LAYERS = {
    'Host': ['Host/'],
    'Host/Magic': ['Host/Magic/'],
    'Interface': ['Interface/', 'Foundation/', 'Host/HandleTypes.h'],
    'Foundation': BELOW,
    'Platform': ['Platform/'] + BELOW,
    'System': ['System/'] + BELOW,
    'Codecs': ['Codecs/'] + BELOW,
    'Services': ['Services/'] + BELOW,
    'Scene': ['Scene/'] + BELOW,
    'Resources': ['Resources/'] + BELOW,
    'quillet': ['quillet/', 'Foundation/'],
    'Nodes': ['Nodes/', 'Scene/', 'Resources/'] + BELOW,
    'Text': ['Text/', 'Scene/', 'Resources/'] + BELOW,
    'Script': ['Script/', 'quillet/'] + BELOW,
    'Modules': ['Modules/', 'quillet/', 'Scene/', 'Resources/'] + BELOW,
    'Application': None,
    'Flarewick': ['Flarewick/', 'Host/Magic/', 'Interface/', 'Foundation/'],
}

# Roots that tests, benchmarks and fuzz programs include from besides src/: the test support
# library (tests/Support, fuzz/Support) and the libraries of the tools.
TOOL_ROOTS = ['tools']
SUPPORT_ROOTS = ['tests', 'fuzz']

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


def check(top):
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

                if area == 'tools':
                    own = rel.split('/')[1]
                    if first == own or first in tools:
                        if not os.path.isfile(os.path.join(top, 'tools', include)):
                            problems.append(where + ': no such file in tools')
                    elif first in layer_names:
                        if not exists_in_src(top, include):
                            problems.append(where + ': no such file in src')
                    else:
                        problems.append(where + ': neither a tool library nor a folder of src')
                    continue

                # tests, bench, fuzz
                if first == 'Support':
                    if not any(os.path.isfile(os.path.join(top, root, include)) for root in SUPPORT_ROOTS):
                        problems.append(where + ': no such file in tests/Support or fuzz/Support')
                elif first in tools:
                    if not os.path.isfile(os.path.join(top, 'tools', include)):
                        problems.append(where + ': no such file in tools')
                elif first in layer_names:
                    if not exists_in_src(top, include):
                        problems.append(where + ': no such file in src (test helpers live in tests/Support/<Layer>/)')
                else:
                    problems.append(where + ': neither a folder of src, nor Support, nor a tool library')
    return problems


def self_test():
    """The check on a small tree of its own: every kind of crossing is caught, nothing else."""
    import tempfile
    files = {
        'src/Codecs/Good/Good.cpp': '#include "Codecs/Good/Good.h"\n#include "Interface/File/X.h"\n#include "Good.h"\n',
        'src/Codecs/Good/Good.h': '#include "Foundation/Log/Logger.h"\n',
        'src/Codecs/Bad/Bad.cpp': '#include "../../Services/Render/Render.h"\n#include "Scene/Node/Node.h"\n#include "Missing.h"\n#include "Codecs/Bad/Gone.h"\n',
        'src/quillet/q.cpp': '#include "Interface/File/X.h"\n#include "Foundation/String.h"\n',
        'src/Interface/File/X.h': '#include "Host/HandleTypes.h"\n#include "Host/Window/Window.h"\n',
        'src/Foundation/Log/Logger.h': '', 'src/Foundation/String.h': '', 'src/Host/HandleTypes.h': '',
        'src/Scene/Node/Node.h': '', 'src/Services/Render/Render.h': '',
        'tests/Scene/Node/NodeTest.cpp': '#include "Scene/Node/TestNode.h"\n#include "Support/Scene/TestNode.h"\n#include "Fixture/Env.h"\n',
        'tests/Support/Scene/TestNode.h': '',
        'tools/maker/Maker.cpp': '#include "maker/Maker.h"\n', 'tools/maker/Maker.h': '',
    }
    expected = [
        'src/Codecs/Bad/Bad.cpp:1: "../../Services/Render/Render.h": a relative include',
        'src/Codecs/Bad/Bad.cpp:2: "Scene/Node/Node.h": layer Codecs may not include from Scene',
        'src/Codecs/Bad/Bad.cpp:3: "Missing.h": a bare name',
        'src/Codecs/Bad/Bad.cpp:4: "Codecs/Bad/Gone.h": no such file in src',
        'src/Interface/File/X.h:2: "Host/Window/Window.h": layer Interface may not include from Host',
        'src/quillet/q.cpp:1: "Interface/File/X.h": layer quillet may not include from Interface',
        'tests/Scene/Node/NodeTest.cpp:1: "Scene/Node/TestNode.h": no such file in src',
        'tests/Scene/Node/NodeTest.cpp:3: "Fixture/Env.h": neither a folder of src',
    ]
    with tempfile.TemporaryDirectory(prefix='dovaline-include-rule-') as top:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            with open(os.path.join(top, name), 'w') as stream:
                stream.write(text)
        problems = check(top)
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


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--self-test':
        return self_test()
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    problems = check(top)
    for problem in problems:
        print(problem)
    if problems:
        print('include rule: %d includes break it' % len(problems))
        return 1
    print('include rule: every include keeps it')
    return 0


if __name__ == '__main__':
    sys.exit(main())
