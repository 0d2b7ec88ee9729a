#!/usr/bin/env python3
"""The user-interface folders use each other in one direction only: no folder's
sources include a header of a folder that (through others) includes theirs, and
ui/model includes no widget header. Prints each offending include and fails."""
import os
import re
import sys

root = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
widget_header = re.compile(r'^(QtWidgets/|Q(Widget|Dialog|MainWindow|MessageBox|Menu|Action|Application|'
                           r'AbstractItemView|TreeView|ListView|TableView|Label|PushButton|LineEdit|ComboBox|'
                           r'Layout|[HV]BoxLayout|GridLayout|ScrollBar|Splitter|TabWidget|ToolBar|StatusBar)\b)')


def folder(path):
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 and parts[0] == 'ui' else None


uses = {}  # folder -> {used folder: [include lines]}
problems = []
for dirpath, _, files in os.walk(os.path.join(root, 'ui')):
    for name in sorted(files):
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.relpath(os.path.join(dirpath, name), root)
        source = folder(path)
        if source is None:
            continue
        with open(os.path.join(root, path), errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                target = folder(m.group(1))
                if source == 'ui/model' and widget_header.match(m.group(1)):
                    problems.append(f'{path}:{number}: ui/model includes the widget header {m.group(1)}')
                if target and target != source:
                    uses.setdefault(source, {}).setdefault(target, []).append(f'{path}:{number}: {m.group(1)}')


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

print('\n'.join(problems) if problems else 'the ui folders form no cycle; ui/model includes no widget header')
sys.exit(1 if problems else 0)
