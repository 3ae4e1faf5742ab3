#!/usr/bin/env python3
"""Fails on any include that goes against the layer order in CONVENTIONS.md.

The order is the ```layers block there: one line per level, bottom first; the folders on
one line are peers. A file belongs to the longest listed folder its path starts with; it
may include its own folder and the folders of lower lines, never a peer or a higher line,
so the folder graph has no loop. Every checked file must belong to a listed folder.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(conventions):
    levels, inside = [], False
    with open(conventions, encoding="utf-8") as f:
        for line in f:
            stripped = line.strip()
            if not inside:
                inside = stripped == "```layers"
                continue
            if stripped.startswith("```"):
                break
            stripped = stripped.split("#", 1)[0].strip()
            if stripped:
                levels.append(stripped.split())
    if not levels:
        raise SystemExit(f"{conventions}: no ```layers block")
    level_of = {}
    for i, folders in enumerate(levels):
        for folder in folders:
            if folder in level_of:
                raise SystemExit(f"{conventions}: {folder} is listed twice")
            level_of[folder] = i
    return level_of


def owner(path, level_of):
    best = None
    for folder in level_of:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check(root, level_of, tops):
    problems = []
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                src = owner(os.path.dirname(rel), level_of)
                if src is None:
                    problems.append(f"{rel}: its folder is in no layer")
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        dst = owner(os.path.dirname(m.group(1)), level_of)
                        if dst is None or dst == src:
                            continue
                        if level_of[dst] > level_of[src]:
                            problems.append(f"{rel}:{number}: {src} includes {dst}, a higher layer")
                        elif level_of[dst] == level_of[src]:
                            problems.append(f"{rel}:{number}: {src} includes its peer {dst}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--conventions", help="default: ROOT/CONVENTIONS.md")
    parser.add_argument("tops", nargs="*", default=["engine", "game", "app", "tools"])
    args = parser.parse_args()
    level_of = read_layers(args.conventions or os.path.join(args.root, "CONVENTIONS.md"))
    problems = check(args.root, level_of, args.tops)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the order in CONVENTIONS.md")
        return 1
    print("layer check: every include follows the order in CONVENTIONS.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
