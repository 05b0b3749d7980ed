#!/usr/bin/env python3
"""Writes content/exercises/scene-q1.json: what stands on each of the 28 pages of
scene "q1" besides the scene's own controls: the page's question clip and its
answer widget, placed over the question's choices block with each answer button
moved onto the row of its choice.

Reads content/exercises/answer-key.json (per page: widget class, correct row,
wrong rows) and the question classes (for where each choices block stands).
Run it again after changing either; the build checks the result."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ROW = 26 * 127.884615 / 100  # one choice line: size 26 at 127.884615 %
# The answer buttons of the widget class stand on these rows; a page moves them.
CLASS_ROWS = {"MQ_True": 1, "MQ_A": 3, "MQ_B": 5}
# The widget's rows start at the block's top inset; the letters of a line sit
# lower in it (the typeface's ascent leaves room for marks above), so the widget
# stands this much lower to centre its bands on the written choices.
ROW_SHIFT = 7


def load(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return json.load(f)


WIDGET_WIDTH = 328  # the rows of the widget class, from the block's left inset to its right inset


def choices_origin(cls):
    """Where the widget stands over the class's choices block (its block with five
    paragraphs): at the block's top, its rows' right end on the block's right end,
    where the right-aligned choices end."""
    for e in cls.get("timeline", []):
        b = e.get("block") or e.get("artText")
        if b and len(b.get("paragraphs", [])) == 5 and "at" in e:
            x, y = e["at"]
            return [round(x + b["box"][0] - WIDGET_WIDTH, 4), y]
    sys.exit(f"{cls['class']}: no five-paragraph choices block with a position")


def main():
    key = {p["page"]: p for p in load("exercises/answer-key.json")["pages"]}
    classes = {}
    for f in ("exercises/questions.json", "exercises/page25.json"):
        for c in load(f)["classes"]:
            classes[c["class"]] = c
    by_page = {}
    for name, c in classes.items():
        if name.startswith("M1Q"):
            by_page[int(name[3:5])] = c
        elif name == "Q25Picture_15":
            by_page[25] = c
    timeline = []
    for page in range(1, 29):
        if page not in key or page not in by_page:
            sys.exit(f"page {page}: missing from the answer key or the question classes")
        k, cls = key[page], by_page[page]
        rows = {"MQ_True": k["correct"], "MQ_A": k["wrong"][0], "MQ_B": k["wrong"][1]}
        if sorted(rows.values()) != [1, 3, 5]:
            sys.exit(f"page {page}: rows {rows} must cover 1, 3 and 5 once each")
        x, y = choices_origin(cls)
        offsets = {b: [0, round((rows[b] - CLASS_ROWS[b]) * ROW, 4)] for b in rows}
        timeline.append({"scene": "q1", "frames": [page, page], "child": "Q", "class": cls["class"], "at": [0, 0]})
        timeline.append({"scene": "q1", "frames": [page, page], "child": "Options", "class": k["widget"],
                         "at": [x, round(y + ROW_SHIFT, 4)], "args": {"rows": rows}, "offsets": offsets})
    out = os.path.join(ROOT, "exercises", "scene-q1.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write('{"timeline": [\n')
        f.write(",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in timeline))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
