#!/usr/bin/env python3
"""Checks that every file and every code name docs/*.md give in backquotes exists.

A backquoted text that looks like a path (it holds a "/" or ends in a file kind of the tree) must
be a file or folder of the source tree, named from the root or by its last parts
(`due_tasks/due_task.h`, `start_up_session.h`). A backquoted code name (`File::ExpectRows`,
`CheckDueTasks()`, `SCH.Date`, `GLO_DATEFORMAT`) must have each of its identifiers written
somewhere in the sources. Texts that are neither (a setting's value, a command line, a
placeholder such as `<LABEL>_RECORD`) are not checked.

usage: check-doc-names.py [SOURCE_ROOT]; exits 1 and lists what is missing."""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), '..'))
SOURCE_FOLDERS = ['platform', 'runtime', 'framework', 'datadll', 'program', 'frontend',
                  'helpers', 'tests', 'bench', 'fuzz', 'scripts', 'cmake', 'resources', 'docs']
SOURCE_KINDS = ('.h', '.cpp', '.txt', '.sh', '.py', '.cmake', '.md', '.html', '.dict')
# Words of SQL, compiler flags and the like that a page quotes and no source need spell alone.
NOT_CODE = {'DESC', 'NOCASE', 'COLLATE', 'VACUUM', 'REINDEX', 'LIMIT'}


def tree():
    paths, words = set(), set()
    for top in SOURCE_FOLDERS + ['CMakeLists.txt', '.clang-format']:
        start = os.path.join(ROOT, top)
        if os.path.isfile(start):
            paths.add(top)
            continue
        for folder, dirs, files in os.walk(start):
            dirs[:] = [d for d in dirs if not d.startswith('build')]
            rel = os.path.relpath(folder, ROOT)
            paths.add(rel + '/')
            for name in files:
                paths.add(os.path.join(rel, name))
                if name == os.path.basename(__file__):
                    continue  # this script's own examples name nothing
                if name.endswith(('.h', '.cpp', '.txt', '.cmake', '.sh', '.py')) or \
                        name == 'CMakeLists.txt':
                    with open(os.path.join(folder, name), errors='replace') as f:
                        words.update(re.findall(r'[A-Za-z_][A-Za-z0-9_]*', f.read()))
    return paths, words


def is_path(text, folders):
    """A file kind of the tree, or a path that starts with a folder of the tree (not an install
    path such as PREFIX/bin/VX, nor a URL)."""
    if text.endswith(SOURCE_KINDS) and ':' not in text:
        return True
    return '/' in text and text.split('/', 1)[0] in folders


def path_exists(text, paths):
    text = text.rstrip('/')
    for path in paths:
        path = path.rstrip('/')
        if path == text or path.endswith('/' + text):
            return True
    return False


CODE_NAME = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*((::|\.|->)[A-Za-z_~][A-Za-z0-9_]*)*(\(.*\))?$')


def code_identifiers(text):
    """The identifiers a code name is made of, or none when the text is no code name."""
    if not CODE_NAME.match(text):
        return []
    head = text.split('(', 1)[0]
    names = re.findall(r'[A-Za-z_~][A-Za-z0-9_]*', head)
    # A plain lower-case word is prose (`platform`, `text`), not a name to look up.
    if len(names) == 1 and '(' not in text and re.fullmatch(r'[a-z]+', names[0]):
        return []
    return [n.lstrip('~') for n in names if n not in NOT_CODE]


def main():
    paths, words = tree()
    folders = {os.path.basename(p.rstrip('/')) for p in paths if p.endswith('/')}
    faults = []
    checked = 0
    docs = os.path.join(ROOT, 'docs')
    for page in sorted(os.listdir(docs)):
        if not page.endswith('.md'):
            continue
        with open(os.path.join(docs, page)) as f:
            lines = f.read().split('\n')
        in_block = False
        for number, line in enumerate(lines, 1):
            if line.startswith('```'):
                in_block = not in_block
                continue
            if in_block:
                continue
            for text in re.findall(r'`([^`]+)`', line):
                if re.search(r'[<>*\s"=$,]', text) or text.startswith(('-', '.')):
                    continue
                checked += 1
                if is_path(text, folders):
                    if not path_exists(text, paths):
                        faults.append(f'docs/{page}:{number}: no file {text}')
                    continue
                for name in code_identifiers(text):
                    if name not in words:
                        faults.append(f'docs/{page}:{number}: no name {name} (in `{text}`)')
    for fault in faults:
        print(fault)
    if checked < 500:
        print(f'only {checked} names were found in docs/: is the page layout as this script reads it?')
        return 1
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
