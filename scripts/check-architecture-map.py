#!/usr/bin/env python3
"""Checks that ARCHITECTURE.md names only what is there: every path it gives
(a file or a folder of the tree) exists, every type it names (`TName`, `IName`)
is declared in the sources, and every other name of code it quotes (a function,
a field, `Type::Member`, a test) occurs in them. Prints each name it cannot find and
fails; prints nothing and succeeds when the map holds.

    python3 scripts/check-architecture-map.py [ROOT]
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
tops = ('ui', 'engine', 'platform', 'controls', 'tests', 'bench', 'scripts', 'companion', 'sfx', 'cmake', 'assets')
source_endings = ('.cpp', '.h', '.c', '.cmake', 'CMakeLists.txt', '.py', '.xml')

path_in_text = re.compile(r'(?<![\w/.-])((?:%s)/[\w./-]*[\w/])' % '|'.join(tops))
quoted = re.compile(r'`([^`]+)`')
type_name = re.compile(r'^[TI][A-Z][A-Za-z0-9]*$')
code_name = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$')


def read_sources():
    texts = []
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d != 'build']
            for name in files:
                if name.endswith(source_endings):
                    with open(os.path.join(folder, name), errors='replace') as f:
                        texts.append(f.read())
    return '\n'.join(texts)


def declared(source, name):
    return re.search(r'\b(class|struct|enum(\s+class)?|using|typedef)\s+(\w+\s+)?%s\b' % re.escape(name), source)


def occurs(source, name):
    return re.search(r'\b%s\b' % re.escape(name), source)


def problems_in(text, source):
    found = []
    for path in sorted(set(path_in_text.findall(text))):
        if not os.path.exists(os.path.join(root, path.rstrip('/'))):
            found.append(f'the path {path} does not exist')
    for token in sorted(set(quoted.findall(text))):
        if '/' in token or not code_name.match(token) or token.endswith('_') or token.isupper():
            continue  # paths are checked above; FTP commands, switches and D-Bus names are not code
        parts = token.split('::')
        if parts[0] in ('engine', 'ui', 'platform', 'controls'):
            parts = parts[1:]  # a namespace
        for part in parts:
            if type_name.match(part):
                if not declared(source, part):
                    found.append(f'the type {part} (in `{token}`) is declared nowhere')
            elif len(part) > 3 and not occurs(source, part):
                found.append(f'the name {part} (in `{token}`) occurs nowhere in the sources')
    return found


def main():
    with open(os.path.join(root, 'ARCHITECTURE.md')) as f:
        text = f.read()
    problems = problems_in(text, read_sources())
    for problem in problems:
        print(f'ARCHITECTURE.md: {problem}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
