#!/usr/bin/env python3
"""Writes the 36 pages of the summary clip from docs/summary-pages.md:

  content/summary/pages.json     each page's artwork, art texts (heading, prose, labels,
                                 table cells), its text overlay child, its sound
  content/summary/overlays.json  the overlay classes TEXT13_72, TEXT24_89, TEXT28_98,
                                 whose blocks stand exactly where their page needs them
  content/summary/art/page24.svg, page36.svg   the ruled tables of those two pages

Texts are sized and stacked by what the text engine itself makes of them: the script
asks `lesson-contentc --layout` (through scripts/measure.py) for the lines of every text
it writes. Usage: scripts/gen-summary-pages.py"""
import json
import math
import os
import re
import sys

import measure

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, ".."))
CONTENT = os.path.join(REPO, "content")
SOURCE = os.path.join(REPO, "docs", "summary-pages.md")

# Every paragraph is stored left to right (the text engine's rule), so each Arabic text is
# wrapped in a right-to-left embedding: its bullet and full stop stay at its ends and a
# Latin term (ATP, NADP) reads left to right in its place inside the Arabic sentence.
RLE, PDF = "\u202b", "\u202c"


def rtl(text):
    return RLE + text + PDF
INSET = 2
PANEL_BOTTOM = 668
# Prose columns by page layout: x, y, width, bottom. The picture viewers' places and the
# pages' own pictures stand left of x (see content/summary/viewers/places-*.json).
COLUMNS = {
    "viewer": (525, 70, 470, PANEL_BOTTOM),
    "picture": (525, 70, 470, PANEL_BOTTOM),
    "figures": (525, 70, 470, PANEL_BOTTOM),
    "viewer26": (605, 70, 390, PANEL_BOTTOM),
    "wide": (30, 64, 965, 155),
    "definitions": (30, 70, 965, PANEL_BOTTOM),
    "review": (30, 70, 965, PANEL_BOTTOM),
}
PICTURE_AT = (30, 68)  # a page's own picture (480 x 600), where viewer pages have their viewer
GAP = {"sub": 10, "body": 6, "item": 4}
FLOW_GAP = 12


def block(paragraphs, box, kind="paragraph", name=None):
    b = {"box": box, "kind": kind, "lineBreak": "toFit" if kind == "paragraph" else "explicit",
         "verticalAlign": "top", "columnCount": "1", "paragraphs": paragraphs}
    if name:
        b = {"name": name, **b}
    return b


def runs_of(text, style, term="summaryTerm"):
    """Plain text with **key terms**, as runs."""
    out = []
    for i, part in enumerate(re.split(r"\*\*", text)):
        if part:
            out.append({"style": term if i % 2 else style, "text": part})
    return out


BULLET = "• "
_bullet_width = []


def bullet_width():
    """The width of a bullet with its space, as the engine sets it: a bullet paragraph's
    further lines stand in by it, under the text after the bullet."""
    if not _bullet_width:
        b = block([{"align": "end", "runs": [{"style": "summaryBullet", "text": RLE + BULLET + PDF}]}], [10, 10], "point")
        line = M.layout(b)["lines"][0]
        _bullet_width.append(round(line["right"] - line["left"], 4))
    return _bullet_width[0]


def paragraph(kind, text):
    """Prose is set as a typesetter sets Arabic: justified, its last line at the right;
    a bullet paragraph hangs its further lines under the text after the bullet. A
    subheading stands at the right."""
    if kind == "sub":
        runs = [{"style": "summarySubhead", "text": text}]
    elif kind == "item":
        runs = [{"style": "summaryBullet", "text": BULLET}] + runs_of(text, "summaryBody")
    else:
        runs = runs_of(text, "summaryBody")
    runs[0]["text"] = RLE + runs[0]["text"]
    runs[-1]["text"] += PDF
    if kind == "sub":
        return {"align": "end", "spaceBefore": GAP[kind], "runs": runs}
    p = {"align": "justify", "lastLineAlign": "end", "spaceBefore": GAP[kind], "runs": runs}
    if kind == "item":
        p["hangingIndent"] = bullet_width()
    return p


M = measure.Measurer(CONTENT)
ceil05 = measure.round_up  # every box is rounded as measure.py rounds it


def fitted_height(layout, descent=0.32):
    """Box height that holds every line with its descenders."""
    last = layout["lines"][-1]
    size = max(r["size"] for r in last["runs"]) if last["runs"] else 21
    return ceil05(last["baseline"] + descent * size + INSET)


def check_width(layout, width, where):
    for line in layout["lines"]:
        if line["left"] < INSET - 0.01 or line["right"] > width - INSET + 0.01:
            sys.exit(f"{where}: a line does not fit the width {width}")


def point(text_runs, name):
    """A one-line point block of `text_runs`, sized by the engine."""
    b = block([{"align": "end", "runs": text_runs}], [10, 10], "point", name)
    lay = M.layout(b)
    b["box"] = measure.fit(lay["box"])
    return b, lay


# Labels of a page's own picture, in the picture's coordinates: @label puts the text's
# top-left corner at x y, @rlabel its top-right corner, @clabel its centre; @title is a
# centred heading of the picture; @eq centres the chemical equation at x y. A label too wide
# for its part may be set smaller: "size=N" after x y (one of LABEL_SIZES). A label that
# names a part of the page's picture says which, after x y (and after size=N):
# "to=ID,PX,PY" or "to=ID,PX,PY,SIDE", the id of the picture's element, where its leader
# ends (in the picture's coordinates) and, if need be, the side it leaves from (start,
# end, top, bottom); the lesson draws the leader and the build checks it ends on the part.
LABEL_SIZES = (16, 18)
LABEL_ANCHORS = {"label": "start", "rlabel": "end", "clabel": "center", "title": "center", "eq": "center"}


LABEL_SIDES = ("start", "end", "top", "bottom")


def parse_target(value, where):
    """"ID,PX,PY[,SIDE]" as a label record, its point on the stage."""
    parts = value.split(",")
    if len(parts) not in (3, 4) or not parts[0] or parts[0].startswith("#"):
        sys.exit(f"{where}: to= takes ID,PX,PY or ID,PX,PY,SIDE")
    try:
        px, py = float(parts[1]), float(parts[2])
    except ValueError:
        sys.exit(f"{where}: to= takes numbers for its point")
    label = {"target": parts[0], "point": [PICTURE_AT[0] + px, PICTURE_AT[1] + py]}
    if len(parts) == 4:
        if parts[3] not in LABEL_SIDES:
            sys.exit(f"{where}: a leader leaves from one of {LABEL_SIDES}")
        label["from"] = parts[3]
    return label


def picture_label(page, kind, x, y, text, size=None, target=None):
    if kind == "eq":
        runs = equation_runs(size=22)
    else:
        runs = [{"style": "summarySubhead" if kind == "title" else "summaryLabel", "text": rtl(text)}]
        if size is not None:
            runs[0]["size"] = size
    b, _ = point(runs, page.name("Label"))
    w, h = b["box"]
    anchor = LABEL_ANCHORS[kind]
    left = x if anchor == "start" else x - w if anchor == "end" else x - w / 2
    top = y if anchor != "center" else y - h / 2
    page.add_text(b, (PICTURE_AT[0] + left, PICTURE_AT[1] + top), target)


def parse_source():
    pages = {}
    cur = None
    with open(SOURCE, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            m = re.match(r"=== (\d+) \| (.+)$", line)
            if m:
                cur = {"n": int(m.group(1)), "heading": m.group(2), "layout": "viewer", "flow": [],
                       "sound": None, "emblem": False, "labels": []}
                pages[cur["n"]] = cur
                continue
            if cur is None or not line.strip():
                continue
            if line.startswith("@"):
                word, _, rest = line[1:].partition(" ")
                if word == "layout":
                    cur["layout"] = rest
                elif word == "sound":
                    cur["sound"] = rest
                elif word == "emblem":
                    cur["emblem"] = True
                elif word in LABEL_ANCHORS:
                    x, y, text = rest.split(" ", 2)
                    size = None
                    m = re.match(r"size=(\d+) (.+)$", text)
                    if m:
                        size, text = int(m.group(1)), m.group(2)
                        if size not in LABEL_SIZES or word in ("title", "eq"):
                            sys.exit(f"{SOURCE}: page {cur['n']}: a label's size is one of {LABEL_SIZES}")
                    target = None
                    m = re.match(r"to=(\S+) (.+)$", text)
                    if m:
                        if word in ("title", "eq"):
                            sys.exit(f"{SOURCE}: page {cur['n']}: only a label names a part of the picture")
                        target, text = parse_target(m.group(1), f"{SOURCE}: page {cur['n']}"), m.group(2)
                    cur["labels"].append((word, float(x), float(y), text, size, target))
                else:
                    cur["flow"].append((word, rest))
                continue
            if line.startswith("## "):
                cur["flow"].append(("sub", line[3:]))
            elif line.startswith("- "):
                cur["flow"].append(("item", line[2:]))
            else:
                cur["flow"].append(("body", line))
    if sorted(pages) != list(range(1, 37)):
        sys.exit("docs/summary-pages.md: pages 1 to 36 expected")
    return pages


class Page:
    def __init__(self, src):
        self.src = src
        self.n = src["n"]
        self.elements = []
        self.overlay_blocks = []
        self.texts = 0

    def name(self, what):
        self.texts += 1
        return f"p{self.n:02d}{what}{self.texts}"

    def add_text(self, b, at, label=None):
        # named at the element too, so the driver's state lists it under art_texts
        e = {"frames": [self.n, self.n], "name": b["name"], "artText": b, "at": [round(at[0], 2), round(at[1], 2)]}
        if label:
            e["label"] = label
        self.elements.append(e)

    def heading(self):
        b, lay = point([{"style": "summaryHeading", "text": self.src["heading"]}], f"p{self.n:02d}Heading")
        w, h = b["box"]
        self.add_text(b, (992 - w, 34 - h / 2))


def flow_column(page, items, col):
    """Stacks the page's prose items down its column; returns the y below the last."""
    x, y, width, bottom = col
    pending = []

    def flush():
        nonlocal y, pending
        if not pending:
            return
        b = block(pending, [width, 2000], name=page.name("Text"))
        lay = M.layout(b)
        check_width(lay, width, f"page {page.n}")
        b["box"] = [width, fitted_height(lay)]
        page.add_text(b, (x, y))
        y += b["box"][1] + FLOW_GAP
        pending = []

    for kind, text in items:
        if kind in ("sub", "item", "body"):
            pending.append(paragraph(kind, text))
            continue
        flush()
        if kind == "after":
            y += FLOW_GAP
            continue
        if kind == "figure":
            y = figure_row(page, text, x + width, y)
        elif kind == "blank":
            y = blank(page, text, x + width, y)
        elif kind == "equation":
            y = equation(page, x, width, y)
        elif kind == "def":
            y = definition(page, text, y)
        elif kind == "row":
            y = table_row(page, text, y)
        else:
            sys.exit(f"page {page.n}: unknown directive @{kind}")
    flush()
    if y - FLOW_GAP > bottom + 0.01:
        sys.exit(f"page {page.n}: the prose runs {y - FLOW_GAP - bottom:.1f} px below the panel")
    return y


def figure_row(page, text, right, y):
    """A line that ends in a number and its percent sign, as the source writes them
    («نحو ٢٠٪»): the words and the number are a page text, the sign (with whatever
    space the source puts before it) is a block of TEXT13_72 placed after the number."""
    m = re.fullmatch(r"(.*?\d)(\s*[٪%])", text)
    if not m:
        sys.exit(f"page {page.n}: @figure {text!r} does not end in a number and a percent sign")
    words, sign_text = m.groups()
    b, lay = point([{"style": "summaryFigure", "text": rtl(words)}], page.name("Figure"))
    w, h = b["box"]
    page.add_text(b, (right - w, y))
    sign = block([{"align": "end", "spaceBefore": 5,
                   "runs": [{"family": "Times New Roman", "weight": "bold", "size": 20, "lineHeight": 127.92,
                             "text": sign_text}]}], [10, 10], "point")
    sign["box"] = measure.fit(M.layout(sign)["box"])
    # Both boxes keep INSET inside each edge; a sign set tight to its number takes its
    # place at the number's own advance, so those two insets overlap.
    tight = 0 if sign_text[0].isspace() else 2 * INSET
    page.overlay_blocks.append((sign, (right - w - sign["box"][0] + tight, y)))
    return y + h + 16


def blank(page, text, right, y):
    """A sentence whose last word is left blank: its two lines, each a text of its own,
    and TEXT28_98's empty parentheses at the end (the left) of the second."""
    first, second = [t.strip() for t in text.split("|")]
    line_step = 30
    for i, t in enumerate((first, second)):
        b, lay = point([{"style": "summaryFigure", "text": rtl(t)}], page.name("Blank"))
        x = right - b["box"][0]
        page.add_text(b, (x, y + i * line_step))
    parens = block([{"align": "end", "spaceBefore": 5,
                     "runs": [{"family": "Times New Roman", "weight": "normal", "size": 20, "lineHeight": 127.92,
                               "color": "#000000", "text": "(" + " " * 20 + ")"}]}], [10, 10], "point")
    parens["box"] = measure.fit(M.layout(parens)["box"])
    # on the second line's baseline (both faces at size 20 put it 2 + 0.9 * 20 below the top)
    page.overlay_blocks.append((parens, (x - parens["box"][0] - 2, y + line_step - 0.2)))
    return y + line_step + b["box"][1] + 16


# The general equation of photosynthesis, as docs/summary-equation.txt writes it: one
# line, each subscript after an underscore ("6CO_2").
EQUATION_SOURCE = os.path.join(REPO, "docs", "summary-equation.txt")


def equation_parts():
    """(text, subscript?) pairs of the equation."""
    with open(EQUATION_SOURCE, encoding="utf-8") as f:
        line = f.read().strip("\n")
    parts = []
    for i, piece in enumerate(re.split(r"_(\d+)", line)):
        if piece:
            parts.append((piece, i % 2))
    return parts


def equation_runs(size=None):
    runs = []
    for text, sub in equation_parts():
        r = {"style": "summaryEquation", "text": text}
        if sub:
            r["baselineShift"] = "subscript"
        if size:
            r["size"] = size
        runs.append(r)
    return runs


# Room kept clear under the equation, to the panel's bottom edge: its subscripts
# reach below its box, and it must not read as standing on the panel's rim.
EQUATION_MARGIN = 16


def equation(page, x, width, y):
    b, lay = point(equation_runs(), page.name("Equation"))
    w, h = b["box"]
    page.add_text(b, (x + (width - w) / 2, y))
    if y + h + EQUATION_MARGIN > PANEL_BOTTOM + 0.01:
        sys.exit(f"page {page.n}: the equation ends {y + h - PANEL_BOTTOM + EQUATION_MARGIN:.1f} px too low: "
                 f"it keeps {EQUATION_MARGIN} px above the panel's bottom edge")
    return y + h + 10


# The definitions page: a term column on the right, the definition to its left.
DEF_TERM_RIGHT, DEF_TERM_WIDTH, DEF_TEXT_X = 990, 200, 40
DEF_TEXT_WIDTH = DEF_TERM_RIGHT - DEF_TERM_WIDTH - 12 - DEF_TEXT_X
DEF_ROWS = []
DEF_ROW_PAD = 16


def definition(page, text, y):
    parts = [t.strip() for t in text.split("|")]
    term, form, meaning = (parts[0], "", parts[1]) if len(parts) == 2 else parts
    row_top = y
    y += DEF_ROW_PAD
    if form == "overlay-label":
        # TEXT24_89's first block holds this row's term with its colon.
        b = block([{"align": "center", "spaceBefore": 5, "runs": [
            {"family": "Times New Roman", "weight": "bold", "size": 20, "lineHeight": 127.92, "color": "#000000",
             "text": " : " + term}]}], [10, 10], "point")
        lay = M.layout(b)
        b["box"] = measure.fit(lay["box"])
        page.overlay_blocks.append((b, (DEF_TERM_RIGHT - b["box"][0], y)))
    else:
        label = term if form == "overlay-colon" else term + ":"
        tb, lay = point([{"style": "summaryFigure", "text": rtl(label)}], page.name("Term"))
        if tb["box"][0] + (23.75 if form else 0) > DEF_TERM_WIDTH:
            sys.exit(f"page {page.n}: the term {term} is wider than the term column")
        page.add_text(tb, (DEF_TERM_RIGHT - tb["box"][0], y))
        if form == "overlay-colon":
            # TEXT24_89's second block: the narrow colon after this term.
            colon = block([{"align": "end", "spaceBefore": 5, "runs": [
                {"family": "Times New Roman", "weight": "bold", "size": 20, "lineHeight": 127.92, "color": "#000000",
                 "text": ":"}]}], [23.75, 30])
            # the colon set at the term's own advance: the two boxes' insets overlap
            page.overlay_blocks.append((colon, (DEF_TERM_RIGHT - tb["box"][0] - 23.75 + 2 * INSET, y)))
    para = {"align": "end", "runs": runs_of(rtl(meaning), "summaryBody")}
    b = block([para], [DEF_TEXT_WIDTH, 2000], name=page.name("Definition"))
    lay = M.layout(b)
    b["box"] = [DEF_TEXT_WIDTH, fitted_height(lay)]
    # the definition's first baseline on the term's (size 20 at 0.9 ascent against 21)
    page.add_text(b, (DEF_TEXT_X, y - 1))
    h = max(b["box"][1], 30)
    DEF_ROWS.append((row_top, y + h + DEF_ROW_PAD - 4))
    return y + h + DEF_ROW_PAD


# The review table: five columns, right to left.
TABLE_COLUMNS = [(850, 140), (720, 125), (590, 125), (330, 255), (40, 285)]  # x, width
TABLE_ROWS = []


# A table cell's text stands this far below its row's top and above its bottom.
TABLE_CELL_PAD = 4


def table_row(page, text, y):
    cells = [t.strip() for t in text.split("|")]
    header = not TABLE_ROWS
    height = 0
    for (cx, cw), cell in zip(TABLE_COLUMNS, cells):
        if not cell:
            continue
        style = "summarySubhead" if header else ("summaryTerm" if cx == 590 else "summaryCell")
        runs = [{"style": style, "text": rtl(cell)}]
        if not header:
            runs[0]["size"] = 19
            runs[0]["lineHeight"] = 127.92
        b = block([{"align": "center", "runs": runs}], [cw - 8, 200], name=page.name("Cell"))
        lay = M.layout(b)
        check_width(lay, cw - 8, f"page {page.n} cell {cell}")
        b["box"] = [cw - 8, fitted_height(lay)]
        page.add_text(b, (cx + 4, y + TABLE_CELL_PAD))
        height = max(height, b["box"][1])
    TABLE_ROWS.append((y, y + height + 2 * TABLE_CELL_PAD, cells[0] != "" or header))
    return y + height + 2 * TABLE_CELL_PAD


MARK = "<!-- Written by scripts/gen-summary-pages.py from docs/summary-pages.md: edit that and run scripts/regen.sh, not this file. -->"


def table_svg(x0, y0, x1, y1, body):
    """A table's ruling, drawn in page coordinates, as an SVG just the size of the
    table (so its raster is small) that stands at (x0, y0); returns (svg, at)."""
    w, h = math.ceil(x1 - x0), math.ceil(y1 - y0)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n{MARK}\n<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<g transform="translate({-x0} {-y0:.1f})">\n'
            f'{body}</g>\n</svg>\n'), [x0, round(y0, 1)]


def definitions_art():
    rows = []
    for i, (y0, y1) in enumerate(DEF_ROWS):
        fill = "#eef7f0" if i % 2 == 0 else "#fbfdf9"
        rows.append(f'  <rect x="32" y="{y0:.1f}" width="962" height="{y1 - y0:.1f}" rx="6" fill="{fill}"/>\n')
    x = DEF_TERM_RIGHT - DEF_TERM_WIDTH - 6
    rows.append(f'  <line x1="{x}" y1="{DEF_ROWS[0][0]:.1f}" x2="{x}" y2="{DEF_ROWS[-1][1]:.1f}" '
                f'stroke="#9fcfae" stroke-width="2"/>\n')
    return table_svg(30, DEF_ROWS[0][0] - 2, 996, DEF_ROWS[-1][1] + 2, "".join(rows))


def review_art():
    top, bottom = TABLE_ROWS[0][0], TABLE_ROWS[-1][1]
    parts = [f'  <rect x="40" y="{top}" width="950" height="{bottom - top:.1f}" rx="8" fill="#fbfdf9" '
             f'stroke="#4f9f6c" stroke-width="2"/>\n',
             f'  <rect x="41" y="{top + 1}" width="948" height="{TABLE_ROWS[0][1] - top - 1:.1f}" rx="7" '
             f'fill="#dff1e4"/>\n']
    for i, (y0, y1, starts_group) in enumerate(TABLE_ROWS[1:], 1):
        # a full rule where an organ's group starts, a short one between its enzymes
        x2 = 990 if starts_group else 720
        colour = "#4f9f6c" if starts_group else "#b9dcc4"
        parts.append(f'  <line x1="40" y1="{y0:.1f}" x2="{x2}" y2="{y0:.1f}" stroke="{colour}" stroke-width="1.5"/>\n')
    for cx, _ in TABLE_COLUMNS[:-1]:
        parts.append(f'  <line x1="{cx}" y1="{top}" x2="{cx}" y2="{bottom:.1f}" stroke="#b9dcc4" stroke-width="1.5"/>\n')
    return table_svg(38, top - 2, 992, bottom + 2, "".join(parts))


def write_json(path, obj_lines, head, tail):
    with open(os.path.join(CONTENT, path), "w", encoding="utf-8") as f:
        f.write(head)
        f.write(",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in obj_lines))
        f.write(tail)


OVERLAYS = {13: ("TEXT13_72", "T13", ["__id145_", "__id146_", "__id147_"], ["Font_5"]),
            24: ("TEXT24_89", "T24", ["__id148_", "__id149_"], ["Font_5"]),
            28: ("TEXT28_98", "T28", ["__id150_"], ["Font2_9"])}


def main():
    src = parse_source()
    timeline, overlay_classes = [], []
    for n in range(1, 37):
        s = src[n]
        page = Page(s)
        art = f"summary/art/page{n:02d}.svg"
        if n in (24, 36):
            pass  # written below, once the rows are measured
        elif os.path.exists(os.path.join(CONTENT, art)):
            page.elements.append({"frames": [n, n], "art": art, "at": list(PICTURE_AT)})
        page.heading()
        flow_column(page, s["flow"], COLUMNS[s["layout"]])
        for kind, x, y, text, size, target in s["labels"]:
            picture_label(page, kind, x, y, text, size, target)
        if n in (24, 36):
            text, at = definitions_art() if n == 24 else review_art()
            with open(os.path.join(CONTENT, art), "w", encoding="utf-8") as f:
                f.write(text)
            page.elements.insert(0, {"frames": [n, n], "art": art, "at": at})
        if s["emblem"]:
            page.elements.append({"frames": [n, n], "child": "Pict01", "class": "ChapterEmblem_112", "at": [38, 13]})
        if s["sound"]:
            page.elements.append({"frames": [n, n], "sound": f"summary/sounds/{s['sound']}.ogg"})
        if n in OVERLAYS:
            cls, child, names, faces = OVERLAYS[n]
            if len(page.overlay_blocks) != len(names):
                sys.exit(f"page {n}: {len(page.overlay_blocks)} overlay texts for {len(names)} blocks of {cls}")
            tl = []
            for (b, at), name in zip(page.overlay_blocks, names):
                tl.append({"block": {"name": name, **b}, "at": [round(at[0], 2), round(at[1], 2)]})
            overlay_classes.append({"class": cls, "type": "clip", "frames": 1, "typefaces": faces, "timeline": tl})
            page.elements.append({"frames": [n, n], "child": child, "class": cls, "at": [0, 0]})
        timeline.extend(page.elements)
    write_json("summary/pages.json", timeline, '{"timeline": [\n', "\n]}\n")
    write_json("summary/overlays.json", overlay_classes, '{"classes": [\n', "\n]}\n")


if __name__ == "__main__":
    main()
