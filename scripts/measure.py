"""How the content generators measure text: they ask `lesson-contentc --layout`, the
lesson's own text engine with the typefaces the lesson embeds, and nothing else (no
estimate, no cache, no run of the lesson).

    import measure
    m = measure.Measurer(content_dir)          # one lesson-contentc process for the run
    layout = m.layout(block)                   # the engine's layout of one block
    layouts = m.layouts([block, ...])          # several in one request
    w, h = measure.fit(layout["box"])          # a box as written into a record

The protocol (also documented in content/README.md): each line written to
`lesson-contentc --content DIR --layout` is a JSON array of text blocks in the content's
block format; each line it answers is the JSON array of their layouts: {"box": [w, h],
"storedBox", "lines": [{"paragraph", "baseline", "left", "right", "text", "ink",
"runs": [...]}]}, or null for a block it cannot read (the reason on its standard error).

Boxes are rounded here and only here: up to the next 1/20 px (`round_up`), so a box
written into a record always holds its text.

lesson-contentc is taken from $LESSON_CONTENTC, else build/lesson-contentc of the
repository (`cmake --build build --target lesson-contentc` makes it)."""
import json
import math
import os
import subprocess
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
STEP = 20  # boxes are kept in twentieths of a pixel


def contentc():
    path = os.environ.get("LESSON_CONTENTC") or os.path.join(REPO, "build", "lesson-contentc")
    if not os.access(path, os.X_OK):
        sys.exit(f"{path}: no lesson-contentc to measure texts with; build it "
                 f"(cmake --build build --target lesson-contentc) or set LESSON_CONTENTC")
    return path


def round_up(v):
    """Up to the next 1/20 px; a value already on the grid (within float noise) stays."""
    return math.ceil(v * STEP - 1e-6) / STEP


def fit(box):
    return [round_up(box[0]), round_up(box[1])]


class Measurer:
    """One lesson-contentc process, asked block by block or in batches."""

    def __init__(self, content_dir=None):
        self.content = content_dir or os.path.join(REPO, "content")
        self.proc = None

    def _start(self):
        self.proc = subprocess.Popen([contentc(), "--content", self.content, "--layout"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, encoding="utf-8")

    def layouts(self, blocks):
        if not blocks:
            return []
        if self.proc is None:
            self._start()
        self.proc.stdin.write(json.dumps(blocks, ensure_ascii=False) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            err = self.proc.stderr.read().strip()
            sys.exit(f"lesson-contentc --layout: {err or 'no answer'}")
        out = json.loads(line)
        if any(layout is None for layout in out):
            self.proc.stdin.close()
            sys.exit(f"lesson-contentc --layout: {self.proc.stderr.read().strip()}")
        return out

    def layout(self, block):
        return self.layouts([block])[0]

    def close(self):
        if self.proc:
            self.proc.stdin.close()
            self.proc.wait()
            self.proc = None
