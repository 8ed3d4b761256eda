#!/usr/bin/env python3
"""Trees for the fault runs of tools/faults/*.sh, and the counts taken on them.

  tree.py make ROOT FILES LINKED   ROOT/tree/dK/fI.txt, each holding EINVAL; the first LINKED are
                                   4 MB and have a second name in ROOT/links (hard links)
  tree.py check ROOT FILES         counts: old new torn strays (torn: neither the old content
                                   nor the new; strays: temporaries or journals of a save)
  tree.py append ROOT FILES LOG STOP
                                   appends "appended N" lines to random files of the tree (some
                                   thousands a second) until
                                   the file STOP exists, each one logged in LOG once written
  tree.py lost ROOT LOG            counts the logged appends missing from their files
"""
import os
import random
import re
import sys
import time

LEFTOVER = re.compile(r'^\..*\.quillmarsh-(journal-)?[A-Za-z0-9]{6}$')


def path_of(root, i):
    return os.path.join(root, 'tree', 'd%d' % (i % 17), 'f%d.txt' % i)


def old_content(i, linked):
    body = ('z' * 1000 + '\n') * (4000 if linked else 2)
    return ('head %d EINVAL\n' % i + body + 'EINVAL tail %d\n' % i).encode()


def new_content(i, linked):
    return old_content(i, linked).replace(b'EINVAL', b'E2BIG')


def make(root, files, linked):
    os.makedirs(os.path.join(root, 'links'), exist_ok=True)
    for i in range(files):
        path = path_of(root, i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(old_content(i, i < linked))
        if i < linked:
            os.link(path, os.path.join(root, 'links', 'f%d.txt' % i))


def strays(root):
    count = 0
    for folder, _, names in os.walk(root):
        count += sum(1 for name in names if LEFTOVER.match(name) or name.startswith('CRE'))
    return count


def check(root, files):
    old = new = torn = 0
    for i in range(files):
        linked = os.path.exists(os.path.join(root, 'links', 'f%d.txt' % i))
        with open(path_of(root, i), 'rb') as f:
            content = f.read()
        if content == old_content(i, linked):
            old += 1
        elif content == new_content(i, linked):
            new += 1
        else:
            torn += 1
    print('old %d new %d torn %d strays %d' % (old, new, torn, strays(os.path.join(root, 'tree')) +
                                              strays(os.path.join(root, 'links'))))


def append(root, files, log, stop):
    paths = [path_of(root, i) for i in range(files)]
    n = 0
    with open(log, 'w') as out:
        while not os.path.exists(stop):
            path = random.choice(paths)
            fd = os.open(path, os.O_WRONLY | os.O_APPEND)
            os.write(fd, b'appended %d\n' % n)
            os.close(fd)
            out.write('%s %d\n' % (path, n))
            n += 1
            time.sleep(0.0002)  # a few thousand appends a second, as a busy log would have


def lost(root, log):
    expected = {}
    with open(log) as f:
        for line in f:
            path, n = line.split()
            expected.setdefault(path, []).append(n)
    missing = total = 0
    for path, numbers in expected.items():
        with open(path, 'rb') as f:
            content = f.read()
        found = set(re.findall(rb'appended (\d+)\n', content))
        total += len(numbers)
        missing += sum(1 for n in numbers if n.encode() not in found)
    print('appends %d lost %d' % (total, missing))


if __name__ == '__main__':
    command, args = sys.argv[1], sys.argv[2:]
    if command == 'make':
        make(args[0], int(args[1]), int(args[2]))
    elif command == 'check':
        check(args[0], int(args[1]))
    elif command == 'append':
        append(args[0], int(args[1]), args[2], args[3])
    elif command == 'lost':
        lost(args[0], args[1])
    else:
        sys.exit(__doc__)
