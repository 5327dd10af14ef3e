#!/usr/bin/env python3
"""From a class to its tests in one step, checked (CTest runs it as "TestTwins").

    scripts/check-test-twins.py [TOP]

Every class folder src/<Layer>/<Class>/ has its twin tests/<Layer>/<Class>/, which holds the
class's tests, or a README.md whose links name the tests of the family that cover the class (the
folder of the family's base or service). Lists, and fails on:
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


def check(top):
    src = os.path.join(top, 'src')
    problems = []

    for layer in layers(src):
        if layer in FAMILY_LAYERS:
            continue
        for name in folders(os.path.join(src, layer)):
            rel = layer + '/' + name
            if rel in NESTED_LAYERS or not holds_files(os.path.join(src, rel)):
                continue
            twin = os.path.join(top, 'tests', rel)
            if not os.path.isdir(twin):
                problems.append('src/%s/ has no twin tests/%s/' % (rel, rel))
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
            if not os.path.isdir(os.path.join(src, layer)):
                problems.append('%s/%s/ mirrors no layer of src/' % (area, layer))
                continue
            for name in folders(os.path.join(top, area, layer)):
                rel = layer + '/' + name
                if rel in NESTED_LAYERS:
                    continue
                if not os.path.isdir(os.path.join(src, rel)):
                    problems.append('%s/%s/ mirrors no folder of src/ (shared code goes to %s/Support/)' % (area, rel, area))
        if area == 'tests':
            for layer in folders(os.path.join(top, 'tests', 'Support')):
                if not os.path.isdir(os.path.join(src, layer)):
                    problems.append('tests/Support/%s/ is named after no layer of src/' % layer)

    return problems


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    problems = check(top)
    for problem in problems:
        print(problem)
    if problems:
        print('test twins: %d problems' % len(problems))
        return 1
    print('test twins: every class folder has its twin')
    return 0


if __name__ == '__main__':
    sys.exit(main())
