#!/usr/bin/env python3
"""Writes content/exercises/scene-q1.json: what stands on each of the 28 pages of
scene "q1" besides the scene's own controls: the page's answer widget, placed at
the question's choices block with each answer button (and its feedback marks)
moved onto the row of its choice, and the page's question clip above it, so the
widget's bands lie behind the written choices and never recolour them.

Under the widget stands the page's review link (shown once a wrong choice is
clicked): it leads to the summary page the answer key names for the question,
whose key term the build finds on that page.

Reads content/exercises/answer-key.json (per page: widget class, correct row,
wrong rows, the summary page and key term that teach it) and the question
classes (for where each choices block stands).
Run it again after changing either; the build checks the result."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ROW = 26 * 127.884615 / 100  # one choice line: size 26 at 127.884615 %
# The answer buttons of the widget class stand on these rows; a page moves them.
# Everything else the widget draws before a click stands on its row whatever
# button lies there, so nothing shown before a click tells the key.
CLASS_ROWS = {"MQ_True": 1, "MQ_A": 3, "MQ_B": 5}


def load(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return json.load(f)


WIDGET_WIDTH = 328  # the rows of the widget class, from the block's left inset to its right inset
# Every page's choices end here: the right edge of its choices block. The answer
# markers stand just right of it, inside the card of page-back.svg.
CHOICES_RIGHT = 944
# The review link: right-aligned with the widget's card (page-back.svg, x 584 to
# 992, y 190 to 430), just under it.
REVIEW_AT = [752, 444]


def choices_origin(cls):
    """Where the widget stands at the class's choices block (its block with five
    paragraphs): at the block's top, its rows' right end on CHOICES_RIGHT, where
    the right-aligned choices end; its markers stand just right of that. A
    paragraph block must end there; a point block is as wide as our typefaces
    set its lines, so the tests hold its right end instead."""
    for e in cls.get("timeline", []):
        b = e.get("block") or e.get("artText")
        if b and len(b.get("paragraphs", [])) == 5 and "at" in e:
            x, y = e["at"]
            if b.get("kind") == "paragraph" and abs(x + b["box"][0] - CHOICES_RIGHT) > 0.01:
                sys.exit(f"{cls['class']}: choices block {b['name']} must end at x = {CHOICES_RIGHT}")
            return [CHOICES_RIGHT - WIDGET_WIDTH, y]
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
        timeline.append({"scene": "q1", "frames": [page, page], "child": "Options", "class": k["widget"],
                         "at": [x, y], "args": {"rows": rows}, "offsets": offsets})
        timeline.append({"scene": "q1", "frames": [page, page], "child": "Q", "class": cls["class"], "at": [0, 0]})
        review = k.get("review")
        if not review:
            sys.exit(f"page {page}: the answer key names no summary page that teaches it (\"review\")")
        timeline.append({"scene": "q1", "frames": [page, page], "child": "Review", "class": "ReviewLink_121",
                         "at": REVIEW_AT, "args": {"page": review["page"], "term": review["term"]}})
    out = os.path.join(ROOT, "exercises", "scene-q1.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write('{"timeline": [\n')
        f.write(",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in timeline))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
