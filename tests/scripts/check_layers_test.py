#!/usr/bin/env python3
"""The layer check on tiny trees: each case writes a layers block and a few files, runs the
checker and expects it to pass or to name the offending include."""

import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

LAYERS = "```layers\nsrc/low\nsrc/mid src/peer\nsrc/top\n```\n"

# (name, files as path -> included headers, expected problem or None for a pass)
CASES = [
    ("downward includes pass",
     {"src/low/a.h": [], "src/mid/b.h": ["src/low/a.h"], "src/top/c.cpp": ["src/mid/b.h", "src/low/a.h"],
      "src/mid/deep/d.h": ["src/mid/b.h"]},
     None),
    ("an upward include fails",
     {"src/low/a.h": ["src/mid/b.h"], "src/mid/b.h": []},
     "src/low/a.h:1: src/low includes src/mid, a higher layer"),
    ("a loop fails",
     {"src/mid/b.h": ["src/peer/p.h"], "src/peer/p.h": ["src/mid/b.h"]},
     "src/mid includes its peer src/peer"),
    ("a folder outside every layer fails",
     {"src/stray/s.h": ["src/low/a.h"], "src/low/a.h": []},
     "src/stray/s.h: its folder is in no layer"),
    ("system and unlisted headers are ignored",
     {"src/low/a.cpp": ["vector", "third_party/x.h"]},
     None),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CONVENTIONS.md"), "w") as f:
            f.write("# Conventions\n\n" + LAYERS)
        for path, includes in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.writelines(f'#include "{inc}"\n' for inc in includes)
        r = subprocess.run([sys.executable, CHECKER, "--root", root, "src"], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    failed = False
    for name, files, problem in CASES:
        code, out = run(files)
        ok = code == 0 if problem is None else code == 1 and problem in out
        if not ok:
            failed = True
            print(f"FAIL {name}: exit {code}\n{out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
