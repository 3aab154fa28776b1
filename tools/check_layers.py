#!/usr/bin/env python3
"""Checks the layers of the source tree.

Each folder is one library. Its public headers are in <folder>/include/<folder>/ and are included as
"<folder>/x.h"; its other headers are its own, beside its sources, and are included as "x.h". The
check fails, naming the file and line, on:
- an include of another folder's header that is not one of its public headers;
- an include of a header by its own name ("x.h") that is not beside the including file, or from a
  public header (a public header may include public headers only);
- an include that climbs out of its folder ("../");
- an include cycle between folders, over the files that are not tests (a test may use the folders
  above its own) nor the program entry (it sits above every library: it wires the output routes of
  presentation/ into the driver).
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders that build libraries, and where each keeps its public headers.
PUBLIC = {
    "platform": "platform/include",
    "outside": "outside/include",
    "support": "support/include",
    "progress": "progress/include",
    "xmlgen": "xmlgen/include",
    "outmedia": "outmedia/include",
    "driver": "driver/include",
    "rules": "rules/include",
    "presentation": "presentation/include",
    "tests": "tests/support/include",
}
# Folders whose files only use the libraries.
USERS = ("bench", "fuzz")
# The program's entry: it lives in driver/ but uses every library, the ones above driver included.
ENTRIES = ("driver/main.cc",)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(rel):
    """Tests, benchmarks, fuzz targets and the tests' fixture headers ("prueba" in their name)."""
    name = os.path.basename(rel)
    return (rel.startswith(("tests/", "bench/", "fuzz/")) or name.endswith(("_test.cc", "_bench.cc", "_fuzz.cc"))
            or (name.endswith(".h") and "prueba" in name))


def sources(root):
    for top in list(PUBLIC) + list(USERS):
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("build"))
            for name in sorted(files):
                if name.endswith((".cc", ".h")):
                    yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def check(root):
    """Returns the problems found under root, one text each."""
    problems = []
    edges = {}  # folder -> {folder it includes: first place}
    for rel in sources(root):
        folder = rel.split("/")[0]
        public_header = folder in PUBLIC and rel.startswith(PUBLIC[folder] + "/")
        with open(os.path.join(root, rel), encoding="latin-1") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name, place = m.group(1), f"{rel}:{number}"
            if ".." in name.split("/"):
                problems.append(f'{place}: "{name}" climbs out of its folder')
                continue
            if "/" not in name:
                if public_header:
                    problems.append(f'{place}: the public header includes "{name}", which is not public')
                elif not os.path.isfile(os.path.join(root, os.path.dirname(rel), name)):
                    problems.append(f'{place}: "{name}" is not beside the file that includes it')
                continue
            target = name.split("/")[0]
            if target not in PUBLIC:
                continue
            if not os.path.isfile(os.path.join(root, PUBLIC[target], name)):
                # The whole-program tests also reach their own helpers from the tree's top.
                own = target == "tests" and folder == "tests" and os.path.isfile(os.path.join(root, name))
                if not own:
                    problems.append(f'{place}: "{name}" is not a public header of {target}/')
                    continue
            if target != folder and folder in PUBLIC and not is_test(rel) and rel not in ENTRIES:
                edges.setdefault(folder, {}).setdefault(target, place)
    problems.extend(cycles(edges))
    return problems


def cycles(edges):
    """One text for each include cycle between folders found by a depth-first walk."""
    found, state, path = [], {}, []

    def walk(folder):
        state[folder] = "open"
        path.append(folder)
        for target, place in sorted(edges.get(folder, {}).items()):
            if state.get(target) == "open":
                loop = path[path.index(target):] + [target]
                places = ", ".join(edges[a][b] for a, b in zip(loop, loop[1:]))
                found.append(f"include cycle between folders: {' -> '.join(loop)} ({places})")
            elif target not in state:
                walk(target)
        path.pop()
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            walk(folder)
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=ROOT, help="the top of the source tree")
    args = ap.parse_args()
    problems = check(args.root)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
