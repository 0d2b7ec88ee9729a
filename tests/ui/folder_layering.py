#!/usr/bin/env python3
"""The source folders use each other as ARCHITECTURE.md's table allows: every
include of another folder's header is one its row names, no two folders use each
other (through others either), ui/model includes no widget header, and the table
names only folders that exist. Prints each offence and fails."""
import os
import re
import sys

root = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
widget_header = re.compile(r'^(QtWidgets/|Q(Widget|Dialog|MainWindow|MessageBox|Menu|Action|Application|'
                           r'AbstractItemView|TreeView|ListView|TableView|Label|PushButton|LineEdit|ComboBox|'
                           r'Layout|[HV]BoxLayout|GridLayout|ScrollBar|Splitter|TabWidget|ToolBar|StatusBar)\b)')
# Folders with sub-folders that are targets of their own; the others count whole.
split_tops = ('platform', 'engine', 'controls', 'ui')
whole_tops = ('companion', 'sfx')


def folder(path):
    parts = path.split('/')
    if parts[0] in split_tops and len(parts) > 2:
        return '/'.join(parts[:2])
    if parts[0] in whole_tops and len(parts) > 1:
        return parts[0]
    return None


def allowed_uses():
    """The rows of the table under '## Folders and what each may use'."""
    allowed, in_section = {}, False
    with open(os.path.join(root, 'ARCHITECTURE.md')) as f:
        for line in f:
            if line.startswith('## '):
                in_section = line.startswith('## Folders and what each may use')
                continue
            cells = [c.strip() for c in line.strip().strip('|').split('|')] if in_section else []
            if len(cells) == 3 and cells[0].startswith('`'):
                allowed[cells[0].strip('`')] = set(re.findall(r'`([^`]+)`', cells[2]))
    return allowed


allowed = allowed_uses()
problems = []
for name in sorted(allowed):
    if not os.path.isdir(os.path.join(root, name)):
        problems.append(f'ARCHITECTURE.md names the folder {name}, which does not exist')
    for used in sorted(allowed[name] - set(allowed)):
        problems.append(f'ARCHITECTURE.md lets {name} use {used}, which has no row of its own')

uses = {}  # folder -> {used folder: [include lines]}
for top in split_tops + whole_tops:
    for dirpath, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp', '.c')):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            source = folder(path)
            if source is None:
                continue
            if source not in allowed:
                problems.append(f'{path}: its folder {source} has no row in ARCHITECTURE.md')
                continue
            with open(os.path.join(root, path), errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    target = folder(m.group(1))
                    if source == 'ui/model' and widget_header.match(m.group(1)):
                        problems.append(f'{path}:{number}: ui/model includes the widget header {m.group(1)}')
                    if not target or target == source:
                        continue
                    uses.setdefault(source, {}).setdefault(target, []).append(f'{path}:{number}: {m.group(1)}')
                    if target not in allowed[source]:
                        problems.append(f'{path}:{number}: {source} may not use {target} ({m.group(1)});'
                                        f' ARCHITECTURE.md allows: {" ".join(sorted(allowed[source])) or "nothing"}')


def reaches(start, goal):
    seen, todo = set(), [start]
    while todo:
        here = todo.pop()
        if here == goal:
            return True
        if here not in seen:
            seen.add(here)
            todo.extend(uses.get(here, {}))
    return False


for source, targets in sorted(uses.items()):
    for target, lines in sorted(targets.items()):
        if reaches(target, source):
            problems.append(f'{source} and {target} use each other; {source} uses {target} at:')
            problems.extend('    ' + line for line in lines)

print('\n'.join(problems) if problems else
      'every folder uses only what ARCHITECTURE.md allows; no cycle; ui/model includes no widget header')
sys.exit(1 if problems else 0)
