#!/usr/bin/env python3
"""Brings every generated file of the lesson and every layout trace up to date, by
running the commands of scripts/generated.json in their order (run it through
scripts/regen.sh, which builds lesson-contentc first).

With --check it writes nothing: it copies the sources into a temporary tree, runs every
command there and fails, naming each checked-in file that differs from what its command
writes and the command to run. It also fails when a command writes a file the manifest
does not list under it, when two commands own one file, and when a generated SVG or
trace does not say in its first bytes which command writes it.

Usage: regen.py [--check] [--root DIR]   (DIR: the repository, by default this one)
lesson-contentc is $LESSON_CONTENTC, else DIR/build/lesson-contentc."""
import fnmatch
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

MANIFEST = "scripts/generated.json"
TREES = ("content", "tests/golden/layout")        # where generated files live
COPIED = ("content", "docs", "scripts", "tests/golden/layout")  # what a check copies
MARKED = (".svg", ".txt")                          # formats that carry their own mark
FIX = "scripts/regen.sh"


def load_manifest(root):
    with open(os.path.join(root, MANIFEST), encoding="utf-8") as f:
        return json.load(f)["generated"]


def snapshot(root):
    """Every file under the generated trees: relative path -> bytes."""
    out = {}
    for tree in TREES:
        for dirpath, _, names in os.walk(os.path.join(root, tree)):
            for n in names:
                path = os.path.join(dirpath, n)
                with open(path, "rb") as f:
                    out[os.path.relpath(path, root).replace(os.sep, "/")] = f.read()
    return out


def owns(entry, path):
    return any(fnmatch.fnmatchcase(path, pattern) for pattern in entry["files"])


def owned(root, entry):
    files = set()
    for pattern in entry["files"]:
        files.update(os.path.relpath(p, root).replace(os.sep, "/") for p in glob.glob(os.path.join(root, pattern)))
    return files


def contentc(root):
    path = os.environ.get("LESSON_CONTENTC") or os.path.join(root, "build", "lesson-contentc")
    if not os.access(path, os.X_OK):
        sys.exit(f"{path}: no lesson-contentc; run {FIX}, which builds it, or set LESSON_CONTENTC")
    return os.path.abspath(path)


def argv_of(command, tool):
    words = command.split()
    if words[0] == "lesson-contentc":
        return [tool] + words[1:]
    if words[0].endswith(".py"):
        return [sys.executable] + words
    if words[0].endswith(".sh"):
        return ["sh"] + words
    sys.exit(f"{MANIFEST}: cannot run {command!r}")


def run_all(root, entries, tool):
    """Runs every command in `root`; returns the problems of what they wrote."""
    problems = []
    env = dict(os.environ, LESSON_CONTENTC=tool)
    for entry in entries:
        before = snapshot(root)
        r = subprocess.run(argv_of(entry["command"], tool), cwd=root, env=env, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"{entry['command']} failed:\n{(r.stderr or r.stdout).strip()}")
        after = snapshot(root)
        for path in sorted(set(before) | set(after)):
            if before.get(path) != after.get(path) and not owns(entry, path):
                problems.append(f"{path}: written by {entry['command']}, which {MANIFEST} does not list it under")
    return problems


def ownership(root, entries):
    problems, owner = [], {}
    for entry in entries:
        for path in sorted(owned(root, entry)):
            if path in owner:
                problems.append(f"{path}: owned by both {owner[path]} and {entry['command']} in {MANIFEST}")
            owner[path] = entry["command"]
            if path.endswith(MARKED):
                with open(os.path.join(root, path), "rb") as f:
                    head = f.read(400).decode("utf-8", "replace")
                name = entry["command"].split()[0]
                mark = "lesson-contentc --traces" if name == "lesson-contentc" else name
                if "Written by" not in head or mark not in head:
                    problems.append(f"{path}: its first bytes do not say it is written by {mark}")
    return problems


def check(root, entries, tool):
    problems = ownership(root, entries)
    work = tempfile.mkdtemp(prefix="lesson-regen-")
    try:
        for tree in COPIED:
            if os.path.isdir(os.path.join(root, tree)):
                shutil.copytree(os.path.join(root, tree), os.path.join(work, tree))
        problems += run_all(work, entries, tool)
        for entry in entries:
            for path in sorted(owned(root, entry) | owned(work, entry)):
                mine, made = os.path.join(root, path), os.path.join(work, path)
                kept = open(mine, "rb").read() if os.path.exists(mine) else None
                now = open(made, "rb").read() if os.path.exists(made) else None
                if kept == now:
                    continue
                what = ("missing" if kept is None else "no longer written" if now is None
                        else "differs from what its command writes")
                problems.append(f"{path}: {what} ({entry['command']} from {', '.join(entry['from'])}): "
                                f"run {FIX} and commit the result")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems


def main():
    args = sys.argv[1:]
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if "--root" in args:
        i = args.index("--root")
        if i + 1 >= len(args):
            sys.exit(__doc__)
        root = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    if args not in ([], ["--check"]):
        sys.exit(__doc__)
    entries = load_manifest(root)
    tool = contentc(root)
    if args == ["--check"]:
        problems = check(root, entries, tool)
    else:
        problems = run_all(root, entries, tool) + ownership(root, entries)
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
