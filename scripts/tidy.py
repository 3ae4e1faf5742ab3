#!/usr/bin/env python3
"""Runs clang-tidy over the project's own sources (engine/, game/, app/, tools/).

A whole run costs minutes of CPU, so each file that passed is remembered under a key made
of the checks, its compile command and the text of every project file it includes (read
from ninja's dependency log). Only files whose key changed are checked again; a file that
has not been built yet has no dependency list and is always checked.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time

SOURCE_DIRS = ("engine/", "game/", "app/", "tools/")


def read_deps(build):
    """Object file (relative to build) -> the files it was compiled from."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, rest = line.partition(": ")
            current = [] if "(VALID)" in rest else None
            if current is not None:
                deps[target] = current
        elif current is not None:
            current.append(line.strip())
    return deps


def object_of(command):
    args = shlex.split(command)
    return args[args.index("-o") + 1] if "-o" in args else None


class Keys:
    def __init__(self, root, build, config):
        self.root = root
        self.build = build
        self.config = config
        self.texts = {}

    def digest(self, path):
        if path not in self.texts:
            try:
                with open(path, "rb") as f:
                    self.texts[path] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                self.texts[path] = "missing"
        return self.texts[path]

    def key(self, entry, deps):
        if deps is None:
            return None
        h = hashlib.sha256(self.config)
        h.update(entry["command"].encode())
        for dep in sorted(deps):
            path = os.path.normpath(os.path.join(self.build, dep))
            # System headers change only with an upgrade; the project's own are what moves.
            if path.startswith(self.root + os.sep):
                h.update(path.encode())
                h.update(self.digest(path).encode())
        return h.hexdigest()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--build", default="build")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--clang-tidy", default="clang-tidy-14")
    ap.add_argument("--no-cache", action="store_true", help="check every file again")
    opts = ap.parse_args()

    root = os.path.realpath(opts.root)
    build = os.path.realpath(os.path.join(root, opts.build))
    db = os.path.join(build, "compile_commands.json")
    if not os.path.exists(db):
        print(f"tidy: {db} is missing; configure the build first", file=sys.stderr)
        return 2
    with open(db) as f:
        entries = json.load(f)
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    version = subprocess.run([opts.clang_tidy, "--version"], capture_output=True).stdout
    keys = Keys(root, build, config + version)
    deps = read_deps(build)
    cache = os.path.join(build, "tidy-cache")
    os.makedirs(cache, exist_ok=True)

    todo, cached = [], 0
    for e in entries:
        rel = os.path.relpath(os.path.realpath(e["file"]), root)
        if not rel.startswith(SOURCE_DIRS):
            continue
        k = keys.key(e, deps.get(object_of(e["command"]) or ""))
        if k and not opts.no_cache and os.path.exists(os.path.join(cache, k)):
            cached += 1
        else:
            todo.append((rel, k))

    def check(item):
        rel, k = item
        r = subprocess.run([opts.clang_tidy, "-p", build, "--quiet", os.path.join(root, rel)],
                           capture_output=True, text=True, cwd=root)
        clean = r.returncode == 0 and " warning: " not in r.stdout and " error: " not in r.stdout
        if clean and k:
            open(os.path.join(cache, k), "w").close()
        return rel, clean, r.stdout + r.stderr

    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.j)) as pool:
        for rel, clean, text in pool.map(check, sorted(todo)):
            if not clean:
                failed.append(rel)
                print(text, end="" if text.endswith("\n") else "\n")
    took = time.monotonic() - start
    print(f"tidy: {len(todo)} checked, {cached} unchanged since they passed, "
          f"{len(failed)} with findings ({took:.0f} s)")
    for rel in failed:
        print(f"tidy: findings in {rel}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
