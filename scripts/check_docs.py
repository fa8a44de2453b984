#!/usr/bin/env python3
"""Checks the Markdown notes against the tree; run by hand, part of no build.

1. Every link of a Markdown file ([text](path#anchor)) leads to a file that
   exists, and to a heading of it when it names one; every docs/....md and
   README.md path a note names exists.
2. The floors drawing of docs/architecture.md agrees with the CMake lists:
   every library is drawn once, and stands only on the floors below it and
   on those to its left on its own floor.

Prints what is wrong and ends with 1, or ends with 0 quietly.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def markdown_files():
    listed = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '*.md'],
                            cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    # The fuzz seeds are inputs, not notes.
    return sorted(path for path in listed
                  if os.path.exists(os.path.join(ROOT, path)) and not path.startswith('fuzz/corpus/'))


def slug(heading):
    """The anchor a heading gets on GitHub."""
    text = re.sub(r'[`*_]', '', heading.strip().lower())
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def anchors(path):
    with open(path, encoding='utf-8') as file:
        text = re.sub(r'```.*?```', '', file.read(), flags=re.S)
    return {slug(m.group(1)) for m in re.finditer(r'^#+\s+(.*)$', text, re.M)}


def check_links():
    faults = []
    for path in markdown_files():
        with open(os.path.join(ROOT, path), encoding='utf-8') as file:
            text = file.read()
        here = os.path.dirname(path)
        for m in re.finditer(r'\[[^\]]*\]\(([^)\s]+)\)', text):
            target = m.group(1)
            if re.match(r'[a-z]+:', target):
                continue
            file_part, _, anchor = target.partition('#')
            resolved = os.path.normpath(os.path.join(here, file_part)) if file_part else path
            full = os.path.join(ROOT, resolved)
            if not os.path.exists(full):
                faults.append(f'{path}: the link {target} leads to no file')
            elif anchor and resolved.endswith('.md') and anchor not in anchors(full):
                faults.append(f'{path}: the link {target} leads to no heading')
        prose = re.sub(r'\]\([^)\s]+\)', ']', text)
        for m in re.finditer(r'(?<![\w/.-])((?:[\w.-]+/)*(?:README\.md|docs/[\w/.-]+\.md))', prose):
            named = m.group(1)
            candidates = [named, os.path.normpath(os.path.join(here, named))]
            if not any(os.path.exists(os.path.join(ROOT, c)) for c in candidates):
                faults.append(f'{path}: names {named}, which does not exist')
    return faults


def cmake_libraries():
    """Every library kestrovale_add_package declares: the libraries of ours it links, and its folder."""
    listed = subprocess.run(['git', 'ls-files', '*CMakeLists.txt'], cwd=ROOT, capture_output=True,
                            text=True, check=True).stdout.split()
    depends, folders, linked = {}, {}, {}
    for path in listed:
        with open(os.path.join(ROOT, path), encoding='utf-8') as file:
            text = re.sub(r'#[^\n]*', '', file.read())
        for m in re.finditer(r'kestrovale_add_package\((\w+)(.*?)\)', text, re.S):
            name = 'kestrovale_' + m.group(1)
            depends[name] = set(re.findall(r'kestrovale_\w+', m.group(2)))
            folders[name] = os.path.dirname(path)
        for m in re.finditer(r'target_link_libraries\((kestrovale_\w+)\s+(?:PUBLIC|INTERFACE)\s+([^)]*)\)', text):
            linked.setdefault(m.group(1), set()).update(re.findall(r'kestrovale_\w+', m.group(2)))
    for name in depends:
        depends[name] = {dep for dep in depends[name] | linked.get(name, set()) if dep in depends and dep != name}
    return depends, folders


def drawn_floors(folders):
    """The floors of the drawing, bottom first: each a list of library names, left to right.

    An app word names a folder (`app/projects`, `shell/frame`, or a feature
    without its `features/`); the library is the one that folder declares."""
    by_folder = {folder: name for name, folder in folders.items()}

    def app_library(word):
        for folder in ('apps/kestrovale_desktop/' + word, 'apps/kestrovale_desktop/features/' + word):
            if folder in by_folder:
                return by_folder[folder]
        return 'kestrovale_desktop_' + word.replace('/', '_')

    with open(os.path.join(ROOT, 'docs', 'architecture.md'), encoding='utf-8') as file:
        text = file.read()
    section = text.split('## The floors', 1)[1]
    drawing = section.split('```', 2)[1]
    floors = {}
    box = None
    last = None
    for line in drawing.splitlines():
        if 'apps/kestrovale_desktop/' in line and line.lstrip().startswith('┌'):
            box = 'app'
            continue
        if 'packages/' in line and line.lstrip().startswith('┌'):
            box = 'package'
            continue
        m = re.match(r'\s*│\s*(\d+)?\s+(.*?)\s*│', line)
        if not box or not m:
            continue
        if m.group(1):
            last = (box, int(m.group(1)))
            floors.setdefault(last, [])
        for word in m.group(2).split():
            if box == 'package':
                floors[last].append('kestrovale_' + word)
            else:
                floors[last].append(app_library(word))
    return floors


def check_floors():
    depends, folders = cmake_libraries()
    floors = drawn_floors(folders)
    place = {}
    faults = []
    for (box, number), names in floors.items():
        for order, name in enumerate(names):
            if name in place:
                faults.append(f'the drawing shows {name} twice')
            place[name] = (number, order)
    for name in sorted(depends):
        if name == 'kestrovale_host':
            continue
        if name not in place:
            faults.append(f'the drawing lacks {name} ({folders[name]})')
            continue
        for dep in sorted(depends[name]):
            if dep in place and place[dep] >= place[name]:
                faults.append(f'{name} stands on {dep}, which is not below it or to its left')
    for name in sorted(set(place) - set(depends)):
        faults.append(f'the drawing shows {name}, which no CMake list declares')
    return faults


def main():
    faults = check_links() + check_floors()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
