#!/usr/bin/env python3
"""The mutation pass: how many one-line faults in the lesson's rules the tests catch.

Copies the repository's tracked files into a folder of its own (never the
checkout it is run from), builds the test program there once, then, one
mutant at a time, applies a one-line fault to a file of the copy (a comparison
flipped, && and || swapped, a + 1 or - 1 dropped, true and false swapped, a
statement dropped), rebuilds only the test program (make rebuilds what the file
touches), runs the fast part of the suite, stopping at the first failure, and
puts the file back. A mutant is

  killed     when the build (lesson-contentc checks the content) or a test fails,
  survived   when everything still passes: a rule no test holds,
  stillborn  when it does not compile (not counted).

  scripts/mutate.py [--area DIR] [--count N] [--seed S] [--jobs J] [--keep-going]

The same seed picks the same mutants. The report (one line a mutant, then the
totals) is printed and written to DIR/report.txt.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The files whose rules the pass probes: the runtime (stage, timeline and
# buttons, focus, behaviours), the pager, the answer widget, text layout, the
# content checks and the picture viewers.
TARGETS = [
    "src/runtime/stage.cpp",
    "src/runtime/display.cpp",
    "src/runtime/focus.cpp",
    "src/paging/pager.cpp",
    "src/exercises/answer_widget.cpp",
    "src/text/layout.cpp",
    "src/text/lines.cpp",
    "src/text/breaking.cpp",
    "src/content/checks.cpp",
    "src/content/text_checks.cpp",
    "src/summary/picture_viewer.cpp",
    "src/summary/viewer_check.cpp",
]

# Suites left out of every run: they start other programs, check the package
# or the tree, or soak; none of them holds a rule of the files above.
SLOW = ["*RegenGuard*", "*Handout*", "*AnswerSheet*", "*Layering*", "*NoDisplay*", "*SoundDevice*",
        "*RandomInput*", "*ScreenshotTarget*", "*FailedScreenshot*", "*DeclareLanguage*"]

SWAPS = [(" < ", " <= "), (" <= ", " < "), (" > ", " >= "), (" >= ", " > "), (" == ", " != "), (" != ", " == "),
         (" && ", " || "), (" || ", " && "), (" + 1", ""), (" - 1", "")]
WORDS = [("true", "false"), ("false", "true")]

# A statement that starts as an expression: a name, perhaps reached through members,
# indexes or calls, then an assignment, a call, ++ or --; or ++/-- first. A declaration
# ("Type name = ...", "auto& x = ...", "Type name(args);") starts with two names or a
# type's punctuation and does not match.
EXPRESSION_STATEMENT = re.compile(
    r"^(\+\+|--)?[A-Za-z_]\w*(\s*(\.|->|::)\s*~?\w+|\[[^\]]*\])*\s*(\+\+|--|[-+*/%|&^]?=(?!=)|\()")
# A special member declared as deleted or defaulted: a declaration, whatever it starts with.
DEFAULTED = re.compile(r"=\s*(delete|default)\s*;")


def candidates(path, text):
    """Every one-line fault of a file: (path, line number, kind, old line, new line)."""
    out = []
    for n, line in enumerate(text.split("\n"), 1):
        code = line.split("//", 1)[0]
        stripped = code.strip()
        if not stripped or stripped.startswith(("#", "*", "/*", "static_assert")):
            continue
        for old, new in SWAPS:
            start = 0
            while (i := code.find(old, start)) >= 0:
                start = i + len(old)
                if old.strip() in ("+ 1", "- 1") and start < len(code) and code[start].isalnum():
                    continue  # "+ 10", "- 1.5": not an off-by-one
                out.append((path, n, f"'{old.strip()}' -> '{new.strip()}'", line, line[:i] + new + line[i + len(old):]))
        for old, new in WORDS:
            for m in re.finditer(r"\b%s\b" % old, code):
                out.append((path, n, f"{old} -> {new}", line, line[:m.start()] + new + line[m.end():]))
        # A statement of its own (a call, an assignment, a guarded one): dropped. A declaration
        # is left alone: without it the names it declares are unknown and the mutant does not
        # compile, which tells nothing about the tests.
        if (stripped.endswith(";") and not stripped.startswith(("return", "break", "continue", "case", "default"))
                and EXPRESSION_STATEMENT.match(stripped) and not DEFAULTED.search(stripped)
                and line.count("(") == line.count(")") and "{" not in stripped and "}" not in stripped):
            indent = line[:len(line) - len(line.lstrip())]
            out.append((path, n, "line dropped", line, indent + ";"))
    return out


def sample(all_candidates, count, seed):
    """`count` mutants spread over the files: at most an equal share per file first, then the rest."""
    rng = random.Random(seed)
    by_file = {}
    for c in all_candidates:
        by_file.setdefault(c[0], []).append(c)
    for cs in by_file.values():
        rng.shuffle(cs)
    share = max(1, count // max(1, len(by_file)))
    picked = [c for cs in by_file.values() for c in cs[:share]]
    rest = [c for cs in by_file.values() for c in cs[share:]]
    rng.shuffle(rest)
    picked += rest[:max(0, count - len(picked))]
    rng.shuffle(picked)
    return picked[:count]


def run(cmd, cwd, timeout=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        return p.returncode, p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "timeout", ""


def copy_tree(area):
    tree = os.path.join(area, "tree")
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, stdout=subprocess.PIPE, check=True).stdout
    for rel in files.decode().split("\0"):
        if not rel:
            continue
        src, dst = os.path.join(ROOT, rel), os.path.join(tree, rel)
        if not os.path.isfile(src):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if not os.path.exists(dst) or open(src, "rb").read() != open(dst, "rb").read():
            shutil.copy2(src, dst)
    return tree


def first_failure(output):
    for line in output.splitlines():
        if line.startswith("[  FAILED  ]"):
            return line[len("[  FAILED  ]"):].strip().split(",")[0]
        if "error:" in line or "Error " in line:
            return line.strip()[:120]
    return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--area", default=os.path.join(ROOT, "build", "mutation"),
                    help="the folder of the copy and its build (default: build/mutation)")
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--seed", type=int, default=18)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--list", action="store_true", help="print the mutants picked and stop")
    args = ap.parse_args()

    area = os.path.abspath(args.area)
    if os.path.commonpath([area, ROOT]) == ROOT and not area.startswith(os.path.join(ROOT, "build")):
        sys.exit("mutate: the copy goes under build/ or outside the checkout, never over its sources")
    os.makedirs(area, exist_ok=True)
    tree = copy_tree(area)
    build = os.path.join(area, "build")

    before = {t: open(os.path.join(tree, t), "rb").read() for t in TARGETS}
    all_c = []
    for t in TARGETS:
        all_c += candidates(t, open(os.path.join(tree, t), encoding="utf-8").read())
    mutants = sample(all_c, args.count, args.seed)
    if args.list:
        for path, n, kind, old, new in mutants:
            print(f"{path}:{n}: {kind}: {old.strip() if kind == 'line dropped' else new.strip()}")
        return 0

    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        code, out = run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                         "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g0 -DNDEBUG", "-DLESSON_HARDENING=OFF",
                         "-DLESSON_BENCH=OFF"], ROOT)
        if code != 0:
            sys.exit("mutate: configuring the copy failed:\n" + out[-2000:])
    build_cmd = ["cmake", "--build", build, "-j", str(args.jobs), "--target", "lesson_tests"]
    test_cmd = [os.path.join(build, "lesson_tests"), "--gtest_brief=1", "--gtest_fail_fast",
                "--gtest_filter=-" + ":".join(SLOW)]
    code, out = run(build_cmd, ROOT)
    if code != 0:
        sys.exit("mutate: the unmutated copy does not build:\n" + out[-3000:])
    code, out = run(test_cmd, build, timeout=600)
    if code != 0:
        sys.exit("mutate: the unmutated copy fails its tests:\n" + out[-3000:])

    report = []
    counts = {"killed": 0, "survived": 0, "stillborn": 0}
    started = time.time()
    for k, (path, n, kind, old, new) in enumerate(mutants, 1):
        file = os.path.join(tree, path)
        original = open(file, encoding="utf-8").read()
        lines = original.split("\n")
        assert lines[n - 1] == old
        lines[n - 1] = new
        open(file, "w", encoding="utf-8").write("\n".join(lines))
        try:
            code, out = run(build_cmd, ROOT, timeout=900)
            if code != 0:
                status = "stillborn" if ("error:" in out and "lesson-contentc" not in out) else "killed"
                why = "does not compile" if status == "stillborn" else "the build's content check: " + first_failure(out)
            else:
                code, out = run(test_cmd, build, timeout=300)
                status = "survived" if code == 0 else "killed"
                why = "timed out" if code == "timeout" else first_failure(out) if code != 0 else ""
        finally:
            open(file, "w", encoding="utf-8").write(original)
        counts[status] += 1
        shown = old.strip() if kind == "line dropped" else new.strip()
        line = f"{status:9} {path}:{n}: {kind}: {shown}" + (f"  [{why}]" if why else "")
        report.append(line)
        print(f"{k}/{len(mutants)} {line}", flush=True)

    # Every file of the copy is back as it was before the first mutant.
    for t in TARGETS:
        if open(os.path.join(tree, t), "rb").read() != before[t]:
            print(f"mutate: {t} of the copy was not restored", file=sys.stderr)
    live = counts["killed"] + counts["survived"]
    summary = (f"{len(mutants)} mutants (seed {args.seed}): {counts['killed']} killed, {counts['survived']} survived, "
               f"{counts['stillborn']} stillborn; {100.0 * counts['killed'] / max(1, live):.0f} % of the live ones "
               f"killed; {time.time() - started:.0f} s")
    print(summary)
    with open(os.path.join(area, "report.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(report + [summary]) + "\n")
    return 0 if counts["survived"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
