#!/usr/bin/env python3
"""Writes the picture viewers of summary pages 1 to 16: each viewer's artwork
(content/summary/viewers/art/pNN*.svg), its class record (content/summary/viewers/pNN.json)
and their places (content/summary/viewers/places-pages01-16.json), from the pictures drawn
below and the texts of content/summary/viewers/labels.json.

Texts are placed by an anchor (a side of the box and a height), so the script needs each
block's box as the text engine lays it out: it asks lesson-contentc through
scripts/measure.py.

Usage: make-viewers.py"""
import json
import sys
from pathlib import Path

import measure
import viewer_labels

HERE = Path(__file__).resolve().parent
CONTENT = HERE.parent / "content"
VIEWERS = CONTENT / "summary" / "viewers"
ART = VIEWERS / "art"
TEXTS = VIEWERS / "labels.json"
PLACES = VIEWERS / "places-pages01-16.json"

RED = "#ff0000"
BLACK = "#000000"
BLUE = "#2175c9"
PURPLE = "#660066"

# Block instance names of these viewers, given out in page order.
FIRST_ID = 84
NEXT_ID = [FIRST_ID]


def next_name():
    name = f"__id{NEXT_ID[0]}_"
    NEXT_ID[0] += 1
    return name


# Arrow buttons: 40 x 32 art, standing in the bottom-left corner of the place.
ARROW_W, ARROW_H = 40, 32


M = measure.Measurer(str(CONTENT))


class Viewer:
    """One viewer class: its art, its blocks (in order) and its arrows."""

    def __init__(self, cls, page, size, at, child="V"):
        self.cls, self.page, self.w, self.h = cls, page, size[0], size[1]
        self.at, self.child = at, child
        self.typefaces = ["Font_5"]
        self.art = []      # (file name, svg body) pairs, drawn bottom first
        self.blocks = []   # timeline elements of the text blocks

    # ---- text -----------------------------------------------------------------
    def _block(self, lines, align="start", space_before=0, artwork=False):
        """A point block of one line per list of runs in `lines` (an artwork text's
        block, which is no text block, takes no instance name)."""
        paras = []
        for runs in lines:
            para = {"align": align, "runs": runs}
            if space_before and len(lines) == 1:
                para["spaceBefore"] = space_before
            paras.append(para)
        block = {} if artwork else {"name": next_name()}
        block |= {"box": [10, 10], "kind": "point", "lineBreak": "explicit", "verticalAlign": "top",
                  "columnCount": "1", "paragraphs": paras}
        block["box"] = measure.fit(M.layout(block)["box"])
        return block, block["box"]

    def _place(self, box, x, y, anchor):
        """The top-left corner of a box whose `anchor` side stands at x, centred on y
        ('r': right end at x, 'l': left end at x, 'c': centred on x)."""
        w, h = box
        left = {"r": x - w, "l": x, "c": x - w / 2}[anchor]
        return [round(left * 20) / 20, round((y - h / 2) * 20) / 20]

    def add(self, t):
        """One text of the viewer, as content/summary/viewers/labels.json describes it: a red
        title, a black heading of the picture, or a label (tied, with `target`, to that
        element of the art, its leader ending at `point`). It stands by the side its
        `left`, `right` or `center` names at that x, centred on its `middle`."""
        where = f"content/summary/viewers/labels.json: {self.cls}"
        anchors = [k for k in ("left", "right", "center") if k in t]
        if len(anchors) != 1 or "middle" not in t:
            sys.exit(f"{where}: a text stands by one of left, right, center and by its middle")
        x, y, anchor = t[anchors[0]], t["middle"], anchors[0][0]
        kind = next((k for k in ("title", "heading", "label") if k in t), None)
        if kind is None:
            sys.exit(f"{where}: a text is a title, a heading or a label")
        style = "pictureLabel" if kind == "label" else "pictureTitle"
        size = t.get("size", 20 if kind == "label" else 24)
        colour = t.get("color", RED if kind == "title" else BLACK)
        # A label is one text, a list of runs that differ in weight or stand raised
        # ({"text", "weight"?, "baselineShift"?}: ¹⁸O is a raised "18" before "O"), or a
        # list of texts, one per line.
        if isinstance(t[kind], list) and all(isinstance(p, str) for p in t[kind]):
            lines = [[{"text": p}] for p in t[kind]]
        else:
            lines = [t[kind] if isinstance(t[kind], list) else [{"text": t[kind]}]]
        lines = [self._runs(parts, t, style, size, colour) for parts in lines]
        if kind == "label":
            # a label of several lines centred on its x keeps them centred under each other
            align = "center" if anchor == "c" and len(lines) > 1 else "end"
            block, box = self._block(lines, align=align, space_before=5, artwork=viewer_labels.is_artwork(t))
        else:
            block, box = self._block(lines)
        self.blocks.append(viewer_labels.element(block, self._place(box, x, y, anchor), t))

    def _runs(self, parts, t, style, size, colour):
        """The runs of one line of text `t`, in its style, size and colour."""
        runs = []
        for part in parts:
            run = {"style": style, "size": size, "color": colour}
            if part.get("weight", "bold") != "bold":
                run["weight"] = part["weight"]
            run["text"] = part["text"]
            if "baselineShift" in part:
                run["baselineShift"] = part["baselineShift"]
            if t.get("weight", "bold") != "bold":
                run["weight"] = t["weight"]
            if "weight" in run:
                self.typefaces = ["Font2_9", "Font_5"]  # the normal weight's face first
            runs.append(run)
        return runs

    # ---- art --------------------------------------------------------------------
    def picture(self, body, defs="", suffix=""):
        serial = self.cls.rsplit("_", 1)[1]
        self.art.append((f"p{self.page:02d}-{serial}{suffix}.svg", svg(self.w, self.h, defs, card(self.w, self.h) + body)))

    def record(self):
        timeline = [{"art": f"summary/viewers/art/{name}", "at": [0, 0]} for name, _ in self.art]
        timeline += self.blocks
        y = self.h - ARROW_H - 2
        timeline += [{"child": "P_Pic", "class": "PicPrevB_110", "at": [8, y]},
                     {"child": "N_Pic", "class": "PicNextB_111", "at": [8 + ARROW_W + 4, y]}]
        return {"class": self.cls, "type": "clip", "behaviour": "PictureViewer",
                "params": {"pages": 1, "form": "singlePage", "size": [self.w, self.h]},
                "frames": 1, "typefaces": self.typefaces, "timeline": timeline}


def svg(w, h, defs, body):
    return ('<!-- Written by scripts/make-viewers.py: edit that script and run scripts/regen.sh, not this file. -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}</svg>\n')


def card(w, h):
    """The viewer's own plate: white, with a thin green rim."""
    return (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="14" fill="#ffffff" '
            f'stroke="#b9dcc4" stroke-width="2"/>\n')


def arrowhead(x, y, angle, colour, size=9):
    """A filled arrowhead with its tip at (x, y), pointing at `angle` degrees (0 = right, 90 = down)."""
    return (f'<path transform="translate({x} {y}) rotate({angle})" d="M0 0 L{-size} {-size * 0.55} '
            f'L{-size * 0.75} 0 L{-size} {size * 0.55} Z" fill="{colour}"/>')


def flow(d, colour, width=4, tip=None, size=11):
    """A flow line along path `d`; with tip=(x, y, angle), an arrowhead at its end."""
    out = f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>'
    if tip:
        out += arrowhead(tip[0], tip[1], tip[2], colour, size)
    return out + "\n"


# =============================================================================== viewers
VIEWER_FUNCS = []


def viewer(fn):
    VIEWER_FUNCS.append(fn)
    return fn


def texts():
    """The texts of each viewer, by class, from the one file a person edits."""
    doc = viewer_labels.load()
    return {v["class"]: v["texts"] for v in doc["viewers"]}


def build():
    NEXT_ID[0] = FIRST_ID
    by_class = texts()
    viewers = []
    for fn in VIEWER_FUNCS:
        v = fn()
        for t in by_class.get(v.cls, []):
            v.add(t)
        viewers.append(v)
    return viewers



import math  # noqa: E402
import random  # noqa: E402


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}"{extra}/>'


# A chloroplast drawn once per picture (in its defs) and placed with <use>.
CHLOROPLAST_DEF = ('<ellipse id="cp" rx="3.6" ry="2.3" fill="#2f8f3a" stroke="#1d5e25" stroke-width="0.6"/>'
                   '<ellipse id="cpv" rx="2.3" ry="3.6" fill="#2f8f3a" stroke="#1d5e25" stroke-width="0.6"/>')


def chloroplast(cx, cy, angle=0, scale=1):
    if angle == 90 and scale == 1:
        return f'<use href="#cpv" x="{cx:g}" y="{cy:g}"/>'
    sc = f" scale({scale:g})" if scale != 1 else ""
    return f'<use href="#cp" transform="translate({cx:.1f} {cy:.1f}) rotate({angle:.0f}){sc}"/>'


def sun(cx, cy, r=26, rays=12, ray=14):
    out = [f'<g stroke="#f5a623" stroke-width="4" stroke-linecap="round">']
    for i in range(rays):
        a = 2 * math.pi * i / rays
        out.append(f'<line x1="{cx + (r + 5) * math.cos(a):.1f}" y1="{cy + (r + 5) * math.sin(a):.1f}" '
                   f'x2="{cx + (r + 5 + ray) * math.cos(a):.1f}" y2="{cy + (r + 5 + ray) * math.sin(a):.1f}"/>')
    out.append("</g>")
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffd23f" stroke="#f5a623" stroke-width="3"/>')
    return "".join(out) + "\n"


def leaf_shape(x, y, length, width, angle, fill="#4caf50", vein="#2e7d32"):
    """A pointed leaf from its base (x, y) along `angle` degrees."""
    l, w = length, width
    return (f'<g transform="translate({x} {y}) rotate({angle})">'
            f'<path d="M0 0 C{l * 0.3} {-w} {l * 0.75} {-w * 0.9} {l} 0 C{l * 0.75} {w * 0.9} {l * 0.3} {w} 0 0 Z" '
            f'fill="{fill}" stroke="{vein}" stroke-width="1.5"/>'
            f'<path d="M0 0 L{l * 0.92} 0" stroke="{vein}" stroke-width="1.4"/></g>')


# ------------------------------------------------------------------------- page 1
@viewer
def p01():
    v = Viewer("Pictuer01_47", 1, (480, 600), [30, 68])
    ground = 470
    body = [f'<g id="sun">{sun(400, 110)}</g>']
    # light reaching the leaves (drawn over them)
    rays = []
    for x1, y1 in ((342, 399), (336, 302), (316, 226)):
        a = math.atan2(y1 - 110, x1 - 400)
        x0, y0 = 400 + 48 * math.cos(a), 110 + 48 * math.sin(a)
        rays.append(flow(f"M{x0:.1f} {y0:.1f} L{x1} {y1}", "#f5a623", 3, (x1, y1, math.degrees(a)), 10))
    # soil and the plant's roots
    body.append(f'<path d="M14 {ground} L466 {ground} L466 586 Q466 592 460 592 L20 592 Q14 592 14 586 Z" '
                f'fill="#c8a27a"/>')
    body.append(f'<path d="M14 {ground} L466 {ground}" stroke="#8d6e4f" stroke-width="3"/>')
    body.append('<g stroke="#8d6e4f" stroke-width="2.5" fill="none" stroke-linecap="round">'
                f'<path d="M300 {ground} C300 500 296 520 290 548"/><path d="M300 {ground + 10} C318 500 332 512 344 530"/>'
                f'<path d="M298 {ground + 18} C282 500 268 510 256 522"/><path d="M294 530 C282 540 276 552 272 566"/>'
                f'<path d="M332 512 C340 530 352 540 366 548"/></g>')
    # the plant: stem and leaves
    body.append('<g id="plant">')
    body.append(f'<path d="M300 {ground} C302 400 298 330 304 250" stroke="#3b8c3f" stroke-width="7" fill="none" '
                f'stroke-linecap="round"/>')
    for x, y, l, w, a in ((302, 420, 90, 24, -28), (300, 380, 84, 22, 200), (302, 330, 80, 22, -40),
                          (301, 296, 74, 20, 215), (304, 256, 62, 18, -70), (304, 256, 58, 17, 240)):
        body.append(leaf_shape(x, y, l, w, a))
    body.append('</g>')
    # the rabbit
    body.append('<g id="animal" stroke="#6d5840" stroke-width="2">'
                '<ellipse cx="96" cy="420" rx="66" ry="44" fill="#c9b193"/>'
                '<circle cx="60" cy="384" r="16" fill="#efe6da"/>'
                '<ellipse cx="150" cy="398" rx="30" ry="24" fill="#c9b193"/>'
                '<path d="M140 378 C128 330 136 300 148 296 C158 300 156 340 152 376 Z" fill="#c9b193"/>'
                '<path d="M156 378 C158 330 172 306 184 306 C190 316 178 346 166 380 Z" fill="#c9b193"/>'
                '<path d="M143 372 C138 338 142 318 147 312" stroke="#e9a3a8" stroke-width="4" fill="none"/>'
                '<ellipse cx="66" cy="458" rx="26" ry="12" fill="#c9b193"/>'
                '<ellipse cx="132" cy="460" rx="20" ry="10" fill="#c9b193"/>'
                '</g>'
                '<circle cx="160" cy="392" r="4.5" fill="#2b2118"/><circle cx="178" cy="404" r="3" fill="#8a4b4b"/>')
    # a leaf it has bitten off, in its mouth
    body.append(leaf_shape(176, 408, 44, 12, -12, "#66bb6a"))
    # what flows: food from the plant to the animal
    body.append(flow("M250 300 C220 280 196 300 186 350", "#a0522d", 4, (186, 352, 100), 12))
    v.picture("".join(body + rays))
    return v


# ------------------------------------------------------------------------- page 3
@viewer
def p03():
    v = Viewer("Pictuer03_51", 3, (480, 600), [30, 68])
    rnd = random.Random(3)
    x0, x1 = 24, 300
    top = 84
    ue0, ue1 = top + 6, top + 40          # upper epidermis
    pa0, pa1 = ue1, ue1 + 170             # palisade
    sp0, sp1 = pa1, pa1 + 204             # spongy
    le0, le1 = sp1, sp1 + 34              # lower epidermis
    body = [f'<clipPath id="slab"><rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" rx="6"/></clipPath>',
            f'<g clip-path="url(#slab)">',
            f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" fill="#eef8e8"/>',
            # the waxy cuticle over both epidermises, open only at the stoma's pore (x = 128)
            f'<g id="cuticle"><rect x="{x0}" y="{top}" width="{x1 - x0}" height="6" fill="#d9df5f"/>'
            f'<rect x="{x0}" y="{le1}" width="{128 - 4 - x0}" height="6" fill="#d9df5f"/>'
            f'<rect x="{128 + 4}" y="{le1}" width="{x1 - 128 - 4}" height="6" fill="#d9df5f"/></g>']
    # upper epidermis: one row of flat, clear cells
    cells = "".join(f'<rect x="{x:.1f}" y="{ue0 + 1}" width="29" height="{ue1 - ue0 - 2}" rx="4" fill="#f7fcf2" '
                    f'stroke="#6a9a55" stroke-width="1.5"/>' for x in range(x0 - 6, x1, 30))
    body.append(f'<g id="upper-epidermis">{cells}</g>')
    # palisade: tall columns packed side by side, rich in chloroplasts
    cols = []
    for i, x in enumerate(range(x0, x1, 23)):
        cols.append(f'<rect x="{x + 1}" y="{pa0 + 2}" width="21" height="{pa1 - pa0 - 4}" rx="9" fill="#a9d98a" '
                    f'stroke="#5e9a46" stroke-width="1.5"/>')
        for k in range(8):
            y = pa0 + 16 + k * 19 + (i % 2) * 8
            cols.append(chloroplast(x + 6, y, 90))
            cols.append(chloroplast(x + 17, y + 9, 90))
    body.append(f'<g id="palisade">{"".join(cols)}</g>')
    # spongy: loose rounded cells with air spaces between them, and a vein
    sp = []
    vx, vy = 162, sp0 + 96
    for row in range(6):
        for col in range(10):
            cx = x0 + 8 + col * 30 + (row % 2) * 14 + rnd.uniform(-4, 4)
            cy = sp0 + 18 + row * 34 + rnd.uniform(-4, 4)
            if (cx - vx) ** 2 / 60 ** 2 + (cy - vy) ** 2 / 46 ** 2 < 1:
                continue
            rx, ry = rnd.uniform(11, 14), rnd.uniform(9, 12)
            sp.append(ellipse(cx, cy, rx, ry, "#cde9b4", ' stroke="#6a9a55" stroke-width="1.4"'))
            sp.append(chloroplast(cx - rx * 0.4, cy - 2, rnd.uniform(0, 180), 0.9))
            sp.append(chloroplast(cx + rx * 0.35, cy + 3, rnd.uniform(0, 180), 0.9))
    body.append(f'<g id="spongy">{"".join(sp)}</g>')
    # the vein: a sheath round xylem (upper side) and phloem (lower side)
    vein = [ellipse(vx, vy, 44, 34, "#e9f3d8", ' stroke="#6a9a55" stroke-width="1.5"')]
    for ang in range(0, 360, 30):
        a = math.radians(ang)
        vein.append(ellipse(vx + 44 * math.cos(a), vy + 34 * math.sin(a), 7, 6, "#dcefc6",
                            ' stroke="#6a9a55" stroke-width="1.2"'))
    xylem = "".join(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fbe9e7" stroke="#b5523b" stroke-width="2.5"/>'
                    for cx, cy, r in ((vx - 16, vy - 12, 7), (vx, vy - 16, 8), (vx + 16, vy - 12, 7), (vx - 8, vy - 2, 6),
                                      (vx + 8, vy - 2, 6)))
    vein.append(f'<g id="xylem">{xylem}</g>')
    phloem = "".join(f'<circle cx="{cx}" cy="{cy}" r="4.5" fill="#fff3c4" stroke="#b8962e" stroke-width="1.2"/>'
                     for cx, cy in ((vx - 14, vy + 14), (vx - 3, vy + 18), (vx + 9, vy + 15), (vx + 19, vy + 10),
                                    (vx - 22, vy + 8)))
    vein.append(f'<g id="phloem">{phloem}</g>')
    body.append(f'<g id="vein">{"".join(vein)}</g>')
    # lower epidermis, with a stoma opening into an air space
    st = 128
    lower = [f'<rect x="{x:.1f}" y="{le0 + 1}" width="29" height="{le1 - le0 - 2}" rx="4" fill="#f7fcf2" '
             f'stroke="#6a9a55" stroke-width="1.5"/>' for x in range(x0 - 6, x1, 30) if abs(x + 14 - st) > 26]
    lower.append('<g id="stoma">')
    lower.append(f'<path d="M{st - 18} {le0 + 2} C{st - 22} {le1 - 4} {st - 4} {le1} {st - 3} {le1 - 2} '
                 f'C{st - 3} {le0 + 14} {st - 6} {le0 + 4} {st - 18} {le0 + 2} Z" fill="#a9d98a" stroke="#5e9a46" stroke-width="1.5"/>')
    lower.append(f'<path d="M{st + 18} {le0 + 2} C{st + 22} {le1 - 4} {st + 4} {le1} {st + 3} {le1 - 2} '
                 f'C{st + 3} {le0 + 14} {st + 6} {le0 + 4} {st + 18} {le0 + 2} Z" fill="#a9d98a" stroke="#5e9a46" stroke-width="1.5"/>')
    lower.append(chloroplast(st - 11, le0 + 14, 80, 0.8) + chloroplast(st + 11, le0 + 14, 100, 0.8))
    lower.append('</g>')
    body.append(f'<g id="lower-epidermis">{"".join(lower)}</g>')
    body.append("</g>")
    body.append(f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" rx="6" fill="none" '
                f'stroke="#5e9a46" stroke-width="2"/>')
    v.picture("\n".join(body) + "\n", CHLOROPLAST_DEF)
    return v


# ------------------------------------------------------------------------- page 4
def guard_pair(cx, cy, open_, ident):
    """Two guard cells round a pore, in surface view: bowed apart and turgid when open,
    straight and slack when closed. Ids: `ident` for the stoma, and on the open one
    guard-cell (its right cell), inner-wall (the thick wall lining the pore) and, on the
    closed one, chloroplast (one of its guard cells' chloroplasts)."""
    bulge, gap, half = (48, 13, 74) if open_ else (36, 0.8, 72)
    out = [f'<g id="{ident}">']
    for sgn in (-1, 1):
        ox, ix = cx + sgn * bulge, cx + sgn * gap
        cell = (f'<path d="M{cx} {cy - half} C{cx + sgn * bulge * 0.8} {cy - half} {ox} {cy - half * 0.55} {ox} {cy} '
                f'C{ox} {cy + half * 0.55} {cx + sgn * bulge * 0.8} {cy + half} {cx} {cy + half} '
                f'C{ix + sgn * 2} {cy + half * 0.55} {ix} {cy + half * 0.3} {ix} {cy} '
                f'C{ix} {cy - half * 0.3} {ix + sgn * 2} {cy - half * 0.55} {cx} {cy - half} Z" '
                f'fill="#bfe3a5" stroke="#4d8a3a" stroke-width="2"/>')
        out.append(f'<g id="guard-cell">{cell}</g>' if open_ and sgn == 1 else cell)
        # the thick wall that lines the pore
        wall = (f'<path d="M{cx} {cy + half - 6} C{ix + sgn * 2} {cy + half * 0.55} {ix} {cy + half * 0.3} {ix} {cy} '
                f'C{ix} {cy - half * 0.3} {ix + sgn * 2} {cy - half * 0.55} {cx} {cy - half + 6}" fill="none" '
                f'stroke="#4d8a3a" stroke-width="4"/>')
        out.append(f'<g id="inner-wall">{wall}</g>' if open_ and sgn == -1 else wall)
        mx = cx + sgn * (gap + bulge) / 2 + sgn * 2
        for k, dy in enumerate((-36, -16, 18, 38)):
            cp = chloroplast(mx + sgn * (3 if k % 2 else -3), cy + dy, 70 + 20 * k, 1.5)
            out.append(f'<g id="chloroplast">{cp}</g>' if not open_ and sgn == -1 and k == 0 else cp)
        out.append(f'<circle cx="{mx:.1f}" cy="{cy + 1}" r="6" fill="#b39ddb" stroke="#6a4f9e" stroke-width="1.2"/>')
    if open_:
        out.append(f'<path d="M{cx} {cy - half * 0.62} C{cx + gap * 0.9} {cy - half * 0.3} {cx + gap * 0.9} {cy + half * 0.3} '
                   f'{cx} {cy + half * 0.62} C{cx - gap * 0.9} {cy + half * 0.3} {cx - gap * 0.9} {cy - half * 0.3} {cx} {cy - half * 0.62} Z" '
                   f'fill="#37474f"/>')
    return "".join(out) + "</g>"


def epidermis_patch(x, y, w, h, rnd, clear):
    """A patch of epidermal cells with wavy walls, round the ellipse `clear` (cx, cy, rx, ry)
    where the stoma lies."""
    cols, rows = 4, 6
    pts = [[(x + w * c / cols + (rnd.uniform(-10, 10) if 0 < c < cols else 0),
             y + h * r / rows + (rnd.uniform(-10, 10) if 0 < r < rows else 0)) for c in range(cols + 1)]
           for r in range(rows + 1)]
    walls = []
    for r in range(rows + 1):
        for c in range(cols + 1):
            for nr, nc in ((r, c + 1), (r + 1, c)):
                if nr > rows or nc > cols or (r in (0, rows) and nr == r) or (c in (0, cols) and nc == c):
                    continue
                (px, py), (qx, qy) = pts[r][c], pts[nr][nc]
                # a wavy wall: two bends the opposite way
                dx, dy = qx - px, qy - py
                nx, ny = -dy * 0.12, dx * 0.12
                walls.append(f"M{px:.1f} {py:.1f} C{px + dx / 3 + nx:.1f} {py + dy / 3 + ny:.1f} "
                             f"{px + 2 * dx / 3 - nx:.1f} {py + 2 * dy / 3 - ny:.1f} {qx:.1f} {qy:.1f}")
    cx, cy, rx, ry = clear
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="10" fill="#f4faee"/>'
            f'<path d="{" ".join(walls)}" fill="none" stroke="#8bb87a" stroke-width="2"/>'
            + ellipse(cx, cy, rx, ry, "#f4faee", ' stroke="#8bb87a" stroke-width="2"')
            + f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="10" fill="none" stroke="#8bb87a" stroke-width="2"/>')


@viewer
def p04():
    v = Viewer("Pictuer04_53", 4, (480, 600), [30, 68])
    rnd = random.Random(4)
    body = []
    # read from the right: the open stoma first, then the closed one
    for x, open_ in ((250, True), (22, False)):
        cx, cy = x + 104, 300
        patch = epidermis_patch(x, 150, 208, 300, rnd, (cx, cy, 58 if open_ else 46, 84))
        body.append(patch if open_ else f'<g id="epidermis">{patch}</g>')
        body.append(guard_pair(cx, cy, open_, "open-stoma" if open_ else "closed-stoma"))
    v.picture("\n".join(body) + "\n", CHLOROPLAST_DEF)
    return v


# ------------------------------------------------------------------------- page 5
@viewer
def p05():
    v = Viewer("Pictuer05_55", 5, (480, 600), [30, 68])
    x0, y0, x1, y1 = 130, 70, 350, 540
    big = ('<g id="cpbig"><ellipse rx="14" ry="8" fill="#43a047" stroke="#1b5e20" stroke-width="1.2"/>'
           '<path d="M-8 -3 L-8 3 M-3 -4 L-3 4 M2 -4 L2 4 M7 -3 L7 3" stroke="#1b5e20" stroke-width="2"/></g>')
    body = [f'<g id="wall"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="34" fill="#cfe8b8" '
            f'stroke="#6b9e3f" stroke-width="9"/></g>',
            f'<g id="cytoplasm"><rect x="{x0 + 8}" y="{y0 + 8}" width="{x1 - x0 - 16}" height="{y1 - y0 - 16}" rx="27" '
            f'fill="#eef7e1" stroke="#8fbf6a" stroke-width="1.5"/></g>',
            # the large central vacuole
            f'<g id="vacuole"><rect x="{x0 + 36}" y="{y0 + 40}" width="{x1 - x0 - 72}" height="{y1 - y0 - 80}" rx="40" '
            f'fill="#e3f1f8" stroke="#9cc3d5" stroke-width="2"/></g>',
            # the nucleus, pressed to the side by the vacuole
            f'<g id="nucleus"><ellipse cx="{x1 - 26}" cy="300" rx="15" ry="30" fill="#c5b3e6" stroke="#6a4f9e" '
            f'stroke-width="2"/><circle cx="{x1 - 26}" cy="296" r="6" fill="#7e57c2"/></g>']
    # chloroplasts lining the cytoplasm along the wall
    body.append('<g id="chloroplasts">')
    for k in range(9):
        y = y0 + 60 + k * 48
        body.append(f'<use href="#cpbig" transform="translate({x0 + 22} {y}) rotate(90)"/>')
        if abs(y - 300) > 50 and k < 8:
            body.append(f'<use href="#cpbig" transform="translate({x1 - 22} {y + 20}) rotate(90)"/>')
    for k in range(4):
        x = x0 + 52 + k * 40
        body.append(f'<use href="#cpbig" transform="translate({x} {y0 + 23})"/>')
        body.append(f'<use href="#cpbig" transform="translate({x + 10} {y1 - 23})"/>')
    body.append('</g>')
    v.picture("\n".join(body) + "\n", big)
    return v


# ------------------------------------------------------------------------- page 6
@viewer
def p06():
    v = Viewer("Pictuer06_57", 6, (480, 600), [30, 68])
    cx, cy, rx, ry = 240, 300, 205, 118
    outer = ellipse(cx, cy, rx, ry, "#dff0c8", ' stroke="#3e7d2c" stroke-width="4"')
    inner = ellipse(cx, cy, rx - 11, ry - 11, "none", ' stroke="#5f9e3c" stroke-width="3"')
    body = [f'<g id="outer-membrane">{outer}</g>', f'<g id="inner-membrane">{inner}</g>',
            f'<g id="stroma">{ellipse(cx, cy, rx - 13, ry - 13, "#eef7dd")}</g>']
    # grana: stacks of thylakoid discs, joined by lamellae through the stroma
    stacks = [(112, 268, 5), (178, 332, 6), (244, 262, 7), (310, 336, 5), (368, 280, 4)]
    lam = []
    for (ax, ay, _), (bx, by, _) in zip(stacks, stacks[1:5]):
        lam.append(f"M{ax} {ay} C{(ax + bx) / 2} {ay} {(ax + bx) / 2} {by} {bx} {by}")
    body.append(f'<g id="lamellae"><path d="{" ".join(lam)}" fill="none" stroke="#6fae4a" stroke-width="3.5"/></g>')
    for i, (x, y, n) in enumerate(stacks):
        discs = []
        top = y - n * 6
        for k in range(n):
            disc = (f'<rect x="{x - 24}" y="{top + k * 12}" width="48" height="10" rx="5" fill="#4caf50" '
                    f'stroke="#1f6b28" stroke-width="1.5"/>')
            if i == 2 and k == 0:
                disc = f'<g id="thylakoid">{disc}</g>'
            discs.append(disc)
        g = "".join(discs)
        body.append(f'<g id="granum">{g}</g>' if i == 2 else g)
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------- page 7
@viewer
def p07():
    v = Viewer("Pictuer07_59", 7, (480, 600), [30, 68])
    cx, top, bottom, half = 240, 96, 548, 62
    solvent = 500
    defs = ('<linearGradient id="glass" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#d6ecf5"/>'
            '<stop offset="0.5" stop-color="#f5fbfd"/><stop offset="1" stop-color="#cfe6f0"/></linearGradient>')
    body = [
        # the jar, its solvent and its stopper with a hook
        f'<path d="M{cx - half} {top + 20} L{cx - half} {bottom - 14} Q{cx - half} {bottom} {cx - half + 14} {bottom} '
        f'L{cx + half - 14} {bottom} Q{cx + half} {bottom} {cx + half} {bottom - 14} L{cx + half} {top + 20} Z" fill="url(#glass)"/>',
        f'<g id="solvent"><path d="M{cx - half} {solvent} L{cx + half} {solvent} L{cx + half} {bottom - 14} '
        f'Q{cx + half} {bottom} {cx + half - 14} {bottom} L{cx - half + 14} {bottom} Q{cx - half} {bottom} '
        f'{cx - half} {bottom - 14} Z" fill="#fff4c2" opacity="0.9"/></g>',
        f'<path d="M{cx - half} {solvent} L{cx + half} {solvent}" stroke="#d8c47a" stroke-width="2"/>',
        f'<rect x="{cx - half - 10}" y="{top}" width="{2 * half + 20}" height="24" rx="6" fill="#a1887f" stroke="#6d4c41" '
        f'stroke-width="2"/>',
        f'<path d="M{cx} {top + 24} L{cx} {top + 40}" stroke="#616161" stroke-width="3"/>',
    ]
    # the paper strip, dipping into the solvent, the pigments risen in their order
    px0, px1, py0, py1 = cx - 26, cx + 26, top + 40, solvent + 22
    body.append(f'<g id="paper"><rect x="{px0}" y="{py0}" width="{px1 - px0}" height="{py1 - py0}" fill="#fffdf7" '
                f'stroke="#bcaaa4" stroke-width="1.5"/></g>')
    # the pencil line the leaf's extract was put on, and what is left of its spot
    origin = solvent - 26
    body.append(f'<g id="start-line"><rect x="{px0}" y="{origin - 4}" width="{px1 - px0}" height="8" fill="none"/>'
                f'<path d="M{px0 + 3} {origin} L{px1 - 3} {origin}" stroke="#616161" stroke-width="1.8"/></g>')
    spot = ellipse(cx, origin, 10, 4, "#5d7a36", ' opacity="0.7"')
    body.append(f'<g id="spot">{spot}</g>')
    bands = ((origin - 54, "#a4c639", 9, "chlorophyll-b"),   # yellow-green, lowest
             (origin - 104, "#2e8b57", 11, "chlorophyll-a"),  # blue-green
             (origin - 190, "#f2c500", 8, "xanthophyll"),     # yellow
             (origin - 300, "#ff8f00", 7, "carotene"))        # orange, nearest the solvent front
    for y, colour, h, ident in bands:
        body.append(f'<g id="{ident}"><rect x="{px0 + 4}" y="{y - h / 2}" width="{px1 - px0 - 8}" height="{h}" '
                    f'rx="{h / 2}" fill="{colour}"/></g>')
    # how far the solvent rose
    body.append(f'<g id="front"><rect x="{px0}" y="{origin - 330}" width="{px1 - px0}" height="8" fill="none"/>'
                f'<path d="M{px0} {origin - 326} L{px1} {origin - 326}" stroke="#a1887f" stroke-width="1.5" '
                f'stroke-dasharray="4 3"/></g>')
    body.append(f'<path d="M{cx - half} {top + 20} L{cx - half} {bottom - 14} Q{cx - half} {bottom} {cx - half + 14} {bottom} '
                f'L{cx + half - 14} {bottom} Q{cx + half} {bottom} {cx + half} {bottom - 14} L{cx + half} {top + 20}" '
                f'fill="none" stroke="#78909c" stroke-width="3"/>')
    body.append(f'<path d="M{cx - half + 12} {top + 40} L{cx - half + 12} {bottom - 30}" stroke="#ffffff" stroke-width="5" '
                f'opacity="0.8" stroke-linecap="round"/>')
    v.picture("\n".join(body) + "\n", defs)
    return v


# ------------------------------------------------------------------------- page 8
def elodea(x, base, height, lean=0):
    """A water plant's shoot: a stem with whorls of small leaves."""
    n = max(4, int(height / 8))
    out = [f'<path d="M{x} {base} Q{x + lean * 0.4} {base - height * 0.5} {x + lean} {base - height}" stroke="#2e7d32" '
           f'stroke-width="3" fill="none"/>']
    for k in range(1, n):
        t = k / n
        px = x + lean * t * (0.4 + 0.6 * t)
        py = base - height * t
        for a in (-50, 50, -140, 140):
            out.append(f'<use href="#elodea-leaf" transform="translate({px:.1f} {py:.1f}) rotate({a - 90 + lean * 0.3:.0f})"/>')
    return "".join(out)


@viewer
def p08a():
    v = Viewer("Pictuer08_61", 8, (480, 340), [30, 68], child="V1")
    bx0, bx1, by0, by1 = 170, 318, 118, 300      # beaker
    water = by0 + 14
    fun_y, neck_y = 288, 222                      # funnel mouth and neck
    tube_x0, tube_x1, tube_top = 232, 256, 48
    body = [f'<g id="water"><rect x="{bx0 + 3}" y="{water}" width="{bx1 - bx0 - 6}" height="{by1 - water - 3}" '
            f'fill="#d4ecf7"/></g>']
    body.append(f'<g id="plant">{elodea(224, by1 - 4, 40, -4)}{elodea(244, by1 - 4, 56, 0)}{elodea(264, by1 - 4, 40, 4)}</g>')
    body.append(f'<g id="funnel"><path d="M{bx0 + 14} {fun_y} L{tube_x0 + 2} {neck_y} L{tube_x0 + 2} {neck_y - 30} '
                f'M{bx1 - 14} {fun_y} L{tube_x1 - 2} {neck_y} L{tube_x1 - 2} {neck_y - 30}" fill="none" stroke="#607d8b" '
                f'stroke-width="3.5" stroke-linejoin="round"/></g>')
    gas = tube_top + 34
    body.append(f'<g id="tube"><path d="M{tube_x0} {neck_y - 6} L{tube_x0} {tube_top + 12} Q{tube_x0} {tube_top} '
                f'{(tube_x0 + tube_x1) / 2} {tube_top} Q{tube_x1} {tube_top} {tube_x1} {tube_top + 12} L{tube_x1} {neck_y - 6}" '
                f'fill="#d4ecf7" stroke="#455a64" stroke-width="2.5"/>'
                f'<path d="M{tube_x0 + 1.5} {gas} L{tube_x0 + 1.5} {tube_top + 12} Q{tube_x0 + 1.5} {tube_top + 1.5} '
                f'{(tube_x0 + tube_x1) / 2} {tube_top + 1.5} Q{tube_x1 - 1.5} {tube_top + 1.5} {tube_x1 - 1.5} {tube_top + 12} '
                f'L{tube_x1 - 1.5} {gas} Z" fill="#ffffff"/></g>')
    bubbles = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="#4f83a8" stroke-width="1.3"/>'
                      for x, y, r in ((244, 100, 3.5), (240, 122, 3), (248, 144, 3.5), (242, 168, 3), (246, 190, 3.5),
                                      (240, 212, 3), (248, 226, 3.5), (236, 240, 3)))
    body.append(f'<g id="bubbles">{bubbles}</g>')
    body.append(f'<g id="beaker"><path d="M{bx0 - 6} {by0} L{bx0} {by0 + 6} L{bx0} {by1 - 8} Q{bx0} {by1} {bx0 + 8} {by1} '
                f'L{bx1 - 8} {by1} Q{bx1} {by1} {bx1} {by1 - 8} L{bx1} {by0 + 6} L{bx1 + 6} {by0}" fill="none" '
                f'stroke="#455a64" stroke-width="3.5" stroke-linejoin="round"/></g>')
    # the lamp, shining on the plant
    body.append('<g id="lamp"><path d="M410 58 L440 58 L448 104 L402 104 Z" fill="#90a4ae" stroke="#546e7a" stroke-width="2"/>'
                '<circle cx="425" cy="118" r="15" fill="#fff59d" stroke="#f9a825" stroke-width="2.5"/>'
                '<path d="M425 58 L425 36" stroke="#546e7a" stroke-width="3"/></g>')
    for y1 in (170, 205, 240):
        a = math.atan2(y1 - 124, 326 - 408)
        body.append(flow(f"M{408:.1f} {126 + (y1 - 170) * 0.2:.1f} L330 {y1}", "#f9a825", 2.5, (330, y1, math.degrees(a)), 8))
    leaf = leaf_shape(0, 0, 11, 3.5, 0, "#43a047", "#2e7d32").replace("<g ", '<g id="elodea-leaf" ', 1)
    v.picture("\n".join(body) + "\n", leaf)
    return v


def leaf_blade(cx, cy, w, h, fill, extra=""):
    """A broad leaf with a short stalk at its bottom, for the starch test."""
    return (f'<path d="M{cx} {cy - h / 2} C{cx + w * 0.62} {cy - h * 0.38} {cx + w * 0.56} {cy + h * 0.3} {cx} {cy + h / 2} '
            f'C{cx - w * 0.56} {cy + h * 0.3} {cx - w * 0.62} {cy - h * 0.38} {cx} {cy - h / 2} Z" fill="{fill}" '
            f'stroke="#33691e" stroke-width="2"{extra}/>'
            f'<path d="M{cx} {cy - h / 2 + 6} L{cx} {cy + h / 2 + 18}" stroke="#33691e" stroke-width="2.5"/>')


@viewer
def p08b():
    v = Viewer("Pictuer08_63", 8, (480, 254), [30, 414], child="V2")
    cy, w, h = 120, 104, 136
    lx, rx, dx = 172, 390, 281     # the tested leaf, the leaf on the plant, the dropper
    body = [f'<clipPath id="blade"><path d="M{lx} {cy - h / 2} C{lx + w * 0.62} {cy - h * 0.38} {lx + w * 0.56} '
            f'{cy + h * 0.3} {lx} {cy + h / 2} C{lx - w * 0.56} {cy + h * 0.3} {lx - w * 0.62} {cy - h * 0.38} {lx} '
            f'{cy - h / 2} Z"/></clipPath>']
    # right: the leaf on the plant in light, a strip of black paper across it
    body.append(leaf_blade(rx, cy, w, h, "#66bb6a"))
    body.append(f'<g id="strip"><rect x="{rx - w / 2}" y="{cy - 14}" width="{w}" height="28" rx="3" fill="#263238"/></g>')
    body.append(sun(440, 46, 12, 10, 7))  # clear of the picture's right border and of the leaf
    # the step between: boiled, then tested with iodine
    body.append(flow(f"M{rx - 56} {cy} L{lx + 56} {cy}", "#8d6e63", 4, (lx + 52, cy, 180), 12))
    # a dropper of iodine solution
    body.append(f'<g id="iodine"><path d="M{dx - 6} {cy - 70} Q{dx - 6} {cy - 86} {dx} {cy - 86} Q{dx + 6} {cy - 86} '
                f'{dx + 6} {cy - 70} Z" fill="#8d6e63"/><path d="M{dx - 4} {cy - 70} L{dx + 4} {cy - 70} L{dx + 2} {cy - 30} '
                f'L{dx - 2} {cy - 30} Z" fill="#d7ccc8" stroke="#8d6e63" stroke-width="1.5"/><path d="M{dx} {cy - 24} '
                f'Q{dx + 5} {cy - 16} {dx} {cy - 12} Q{dx - 5} {cy - 16} {dx} {cy - 24} Z" fill="#8d4a18"/></g>')
    # left: the same leaf after the iodine test: blue-black where it had light (starch),
    # the iodine's own brown under the strip, where no starch was made
    body.append(f'<g clip-path="url(#blade)"><g id="starch-part"><rect x="{lx - 80}" y="{cy - h / 2}" width="160" '
                f'height="{h}" fill="#283593"/></g><g id="no-starch-part"><rect x="{lx - 80}" y="{cy - 14}" width="160" '
                f'height="28" fill="#d4a24c"/></g></g>')
    body.append(leaf_blade(lx, cy, w, h, "none"))
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------ page 10
@viewer
def p10():
    v = Viewer("Pictuer10_66", 10, (480, 600), [30, 68])
    ax0, ax1, ay0, ay1 = 64, 448, 100, 420        # chart area: wavelength 400..700 nm left to right

    def g(x, m, s):
        return math.exp(-((x - m) / s) ** 2 / 2)

    def chl_a(l):
        return 0.92 * g(l, 430, 14) + 0.3 * g(l, 412, 12) + 0.78 * g(l, 662, 11) + 0.16 * g(l, 615, 14) + 0.03

    def chl_b(l):
        return 0.98 * g(l, 453, 13) + 0.28 * g(l, 432, 12) + 0.52 * g(l, 642, 11) + 0.12 * g(l, 598, 14) + 0.03

    def path(f):
        pts = []
        for l in range(400, 701, 4):
            x = ax0 + (l - 400) / 300 * (ax1 - ax0)
            y = ay1 - f(l) * (ay1 - ay0 - 20)
            pts.append(f"{x:.1f} {y:.1f}")
        return "M" + " L".join(pts)

    grid = "".join(f'<path d="M{ax0} {y} L{ax1} {y}" stroke="#e0e0e0" stroke-width="1"/>'
                   for y in range(ay0 + 20, ay1, 60))
    stops = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in (
        (0, "#7b1fa2"), (0.12, "#3949ab"), (0.3, "#1e88e5"), (0.4, "#00acc1"), (0.5, "#43a047"), (0.6, "#c0ca33"),
        (0.68, "#fdd835"), (0.77, "#fb8c00"), (0.88, "#e53935"), (1, "#b71c1c")))
    body = [grid,
            f'<g id="spectrum-bar"><rect x="{ax0}" y="{ay1 + 8}" width="{ax1 - ax0}" height="18" fill="url(#spectrum)"/></g>',
            f'<g id="chl-a"><path d="{path(chl_a)}" fill="none" stroke="#1b5e20" stroke-width="3.5"/></g>',
            f'<path d="{path(chl_b)}" fill="none" stroke="#7cb342" stroke-width="3.5" stroke-dasharray="9 6"/>',
            f'<path d="M{ax0} {ay0 - 6} L{ax0} {ay1} L{ax1 + 6} {ay1}" fill="none" stroke="#212121" stroke-width="2.5"/>',
            arrowhead(ax0, ay0 - 12, -90, "#212121", 10), arrowhead(ax1 + 12, ay1, 0, "#212121", 10)]
    # the legend's line samples, at the right end of each sentence
    legend = (500, 536)
    for y, dash, colour in ((legend[0], "", "#1b5e20"), (legend[1], ' stroke-dasharray="9 6"', "#7cb342")):
        body.append(f'<path d="M412 {y} L456 {y}" stroke="{colour}" stroke-width="3.5"{dash}/>')
    v.picture("\n".join(body) + "\n", f'<linearGradient id="spectrum" x1="0" y1="0" x2="1" y2="0">{stops}</linearGradient>')
    return v


# ------------------------------------------------------------------------ page 11
HEAVY, NORMAL = "#e53935", "#64b5f6"   # oxygen-18 and ordinary oxygen


def water_molecule(x, y, oxygen, ident=""):
    ident = f' id="{ident}"' if ident else ""
    return (f'<circle cx="{x - 9}" cy="{y + 6}" r="4.5" fill="#ffffff" stroke="#757575" stroke-width="1.2"/>'
            f'<circle cx="{x + 9}" cy="{y + 6}" r="4.5" fill="#ffffff" stroke="#757575" stroke-width="1.2"/>'
            f'<circle{ident} cx="{x}" cy="{y}" r="7.5" fill="{oxygen}" stroke="#424242" stroke-width="1.2"/>')


def co2_molecule(x, y, oxygen, ident=""):
    ident = f' id="{ident}"' if ident else ""
    return (f'<circle cx="{x - 13}" cy="{y}" r="7" fill="{oxygen}" stroke="#424242" stroke-width="1.2"/>'
            f'<circle{ident} cx="{x + 13}" cy="{y}" r="7" fill="{oxygen}" stroke="#424242" stroke-width="1.2"/>'
            f'<circle cx="{x}" cy="{y}" r="6.5" fill="#424242"/>')


def collecting_setup(top, water_o, co2_o, gas, ids):
    """A beaker of water with green algae under a funnel, the gas they give off
    collected in a test tube; molecules of its water and its dissolved carbon dioxide."""
    bx0, bx1, rim, bottom = 160, 320, top + 64, top + 216
    water = rim + 12
    mouth, neck = bottom - 10, bottom - 64
    t0, t1, tt = 230, 250, top + 4
    out = [f'<rect x="{bx0 + 3}" y="{water}" width="{bx1 - bx0 - 6}" height="{bottom - water - 3}" fill="#d4ecf7"/>']
    algae = "".join(ellipse(x, y, 7, 5, "#2e7d32", ' opacity="0.9"') for x, y in (
        (218, bottom - 14), (232, bottom - 18), (246, bottom - 13), (260, bottom - 17), (226, bottom - 26),
        (240, bottom - 28), (254, bottom - 25), (238, bottom - 38), (246, bottom - 8), (212, bottom - 9),
        (268, bottom - 10)))
    out.append(f'<g id="{ids["algae"]}">{algae}</g>')
    out.append(f'<path d="M{bx0 + 22} {mouth} L{t0 + 2} {neck} L{t0 + 2} {neck - 24} M{bx1 - 22} {mouth} L{t1 - 2} {neck} '
               f'L{t1 - 2} {neck - 24}" fill="none" stroke="#607d8b" stroke-width="3" stroke-linejoin="round"/>')
    gas_bottom = tt + 40
    out.append(f'<path d="M{t0} {neck - 4} L{t0} {tt + 10} Q{t0} {tt} {(t0 + t1) / 2} {tt} Q{t1} {tt} {t1} {tt + 10} '
               f'L{t1} {neck - 4}" fill="#d4ecf7" stroke="#455a64" stroke-width="2.5"/>')
    out.append(f'<g id="{ids["gas"]}"><path d="M{t0 + 1.5} {gas_bottom} L{t0 + 1.5} {tt + 10} Q{t0 + 1.5} {tt + 1.5} '
               f'{(t0 + t1) / 2} {tt + 1.5} Q{t1 - 1.5} {tt + 1.5} {t1 - 1.5} {tt + 10} L{t1 - 1.5} {gas_bottom} Z" '
               f'fill="{gas}" opacity="0.55"/></g>')
    out.append("".join(f'<circle cx="{x}" cy="{y}" r="3" fill="{gas}" stroke="#455a64" stroke-width="0.8"/>'
                       for x, y in ((240, neck - 8), (238, neck - 36), (242, neck - 66), (239, neck - 94))))
    out.append(f'<path d="M{bx0 - 5} {rim} L{bx0} {rim + 5} L{bx0} {bottom - 8} Q{bx0} {bottom} {bx0 + 8} {bottom} '
               f'L{bx1 - 8} {bottom} Q{bx1} {bottom} {bx1} {bottom - 8} L{bx1} {rim + 5} L{bx1 + 5} {rim}" fill="none" '
               f'stroke="#455a64" stroke-width="3" stroke-linejoin="round"/>')
    out.append(water_molecule(186, water + 30, water_o, ids.get("heavy", "")) + water_molecule(296, water + 48, water_o)
               + f'<g id="{ids["co2"]}">{co2_molecule(190, water + 80, co2_o)}</g>'
               + co2_molecule(292, water + 16, co2_o, ids.get("heavy-co2", "")))
    return "".join(out)


@viewer
def p11():
    v = Viewer("Pictuer11_68", 11, (480, 600), [30, 68])
    # above: the water carries oxygen-18; below: the carbon dioxide does
    body = [collecting_setup(52, HEAVY, NORMAL, HEAVY, {"algae": "algae", "gas": "gas-heavy", "co2": "co2-a",
                                                          "heavy": "o18"}),
            collecting_setup(316, NORMAL, HEAVY, NORMAL, {"algae": "algae-b", "gas": "gas-normal", "co2": "co2-b",
                                                            "heavy-co2": "o18-b"})]
    for cy in (150, 414):
        body.append(f'<g id="{"lamp" if cy == 150 else "lamp-b"}">{sun(414, cy, 16, 10, 9)}</g>')
        for dy in (-10, 24):
            body.append(flow(f"M388 {cy + dy * 0.4 + 12} L334 {cy + dy + 40}", "#f5a623", 2.5,
                             (334, cy + dy + 40, math.degrees(math.atan2(dy * 0.6 + 28, -54))), 8))
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------ page 12
def burst(cx, cy, r, colour, points=9):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points
        rr = r if i % 2 == 0 else r * 0.5
        pts.append(f"{cx + rr * math.cos(a):.1f} {cy + rr * math.sin(a):.1f}")
    return f'<path d="M{" L".join(pts)} Z" fill="{colour}" stroke="#e65100" stroke-width="1.5"/>'


def granum(cx, cy, n, w, h=14, ident="granum"):
    discs = "".join(f'<rect x="{cx - w / 2}" y="{cy - n * (h + 2) / 2 + k * (h + 2)}" width="{w}" height="{h}" '
                    f'rx="{h / 2}" fill="#4caf50" stroke="#1f6b28" stroke-width="1.5"/>' for k in range(n))
    return f'<g id="{ident}">{discs}</g>'


def bolt(x, y, s=1, ident="energy"):
    return (f'<g id="{ident}"><path transform="translate({x} {y}) scale({s})" d="M6 -22 L-10 4 L0 4 L-6 22 L12 -6 '
            f'L2 -6 Z" fill="#ffca28" stroke="#f57f17" stroke-width="2" stroke-linejoin="round"/></g>')


def atp(x, y, ident="atp"):
    """ATP as textbooks draw it: the adenosine part (a rounded block) and a chain of its
    three phosphate groups, the last bond drawn wavy as the one rich in energy."""
    out = [f'<rect x="{x - 38}" y="{y - 13}" width="34" height="26" rx="8" fill="#90caf9" stroke="#1565c0" stroke-width="2"/>']
    for k in range(3):
        px = x + 8 + k * 16
        out.append(f'<circle cx="{px}" cy="{y}" r="7" fill="#ffca28" stroke="#f57f17" stroke-width="2"/>')
    out.append(f'<path d="M{x - 4} {y} L{x + 1} {y}" stroke="#424242" stroke-width="2"/>')
    out.append(f'<path d="M{x + 15} {y} L{x + 17} {y}" stroke="#424242" stroke-width="2"/>')
    out.append(f'<path d="M{x + 31} {y} q1 -3 2 0" fill="none" stroke="#424242" stroke-width="2"/>')
    return f'<g id="{ident}">{"".join(out)}</g>'


def drop(x, y, s=1, ident="water"):
    return (f'<g id="{ident}"><path transform="translate({x} {y}) scale({s})" d="M0 -20 C8 -8 14 0 14 8 C14 16 7 21 0 21 '
            f'C-7 21 -14 16 -14 8 C-14 0 -8 -8 0 -20 Z" fill="#4fc3f7" stroke="#0277bd" stroke-width="2"/></g>')


@viewer
def p12():
    v = Viewer("Pictuer12_70", 12, (480, 600), [30, 68])
    body = [f'<g id="sun">{sun(400, 112, 24, 12, 12)}</g>',
            granum(250, 290, 6, 160)]
    # light onto the chlorophyll
    for x1 in (280, 306):
        body.append(flow(f"M{x1 + 84} 150 L{x1} 236", "#f5a623", 3.5, (x1, 238, math.degrees(math.atan2(88, -84))), 11))
    # water split by the light energy the chlorophyll took up
    body.append(drop(92, 500, 1.2))
    body.append(flow("M104 472 L146 424", "#0277bd", 3.5, (148, 421, -48), 11))
    body.append(f'<g id="split">{burst(166, 400, 24, "#ffb74d")}</g>')
    body.append(flow("M196 350 L180 378", "#f9a825", 3, (178, 381, 118), 9))
    # oxygen given off
    bubbles = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#e3f2fd" stroke="#1565c0" stroke-width="1.8"/>'
                      for x, y, r in ((56, 400, 9), (74, 390, 6), (44, 382, 6), (66, 374, 7)))
    body.append(flow("M138 398 L96 392", "#1565c0", 3, (92, 391, 188), 10))
    body.append(f'<g id="oxygen">{bubbles}</g>')
    # hydrogen to its acceptor, which carries it to the dark reactions
    body.append(flow("M192 410 L320 432", "#6a1b9a", 3.5, (324, 433, 10), 11))
    body.append('<g id="acceptor"><rect x="330" y="414" width="66" height="40" rx="12" fill="#e1bee7" stroke="#6a1b9a" '
                'stroke-width="2"/><circle cx="350" cy="434" r="6" fill="#ffffff" stroke="#6a1b9a" stroke-width="1.5"/>'
                '<circle cx="376" cy="434" r="6" fill="#ffffff" stroke="#6a1b9a" stroke-width="1.5"/></g>')
    # both products go on to the Calvin cycle in the stroma
    body.append('<g id="to-calvin">' + flow("M400 456 L428 500", "#6a1b9a", 3.5, (430, 503, 58), 11)
                + flow("M440 360 L440 494", "#f9a825", 3.5, (440, 500, 90), 11) + '</g>')
    # the light's energy kept in a chemical compound: ATP, made from ADP and phosphate
    body.append(flow("M336 318 L372 334", "#f9a825", 3.5, (375, 335, 24), 10))
    body.append(atp(412, 344))
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------ page 14
def capsule(cx, cy, n, fill, ident=""):
    """A molecule as its carbon atoms: n black dots in a rounded box."""
    w = n * 12 + 10
    dots = "".join(f'<circle cx="{cx - (n - 1) * 6 + k * 12}" cy="{cy}" r="4" fill="#212121"/>' for k in range(n))
    body = f'<rect x="{cx - w / 2}" y="{cy - 10}" width="{w}" height="20" rx="10" fill="{fill}" stroke="#455a64" stroke-width="1.5"/>{dots}'
    return f'<g id="{ident}">{body}</g>' if ident else body


def hexagon(cx, cy, r, fill, stroke):
    pts = " L".join(f"{cx + r * math.cos(math.radians(30 + 60 * k)):.1f} {cy + r * math.sin(math.radians(30 + 60 * k)):.1f}"
                    for k in range(6))
    return f'<path d="M{pts} Z" fill="{fill}" stroke="{stroke}" stroke-width="2.5"/>'


def carrier(x, y, ident="hydrogen"):
    return (f'<g id="{ident}"><rect x="{x - 26}" y="{y - 14}" width="52" height="28" rx="10" fill="#e1bee7" stroke="#6a1b9a" '
            f'stroke-width="2"/><circle cx="{x - 10}" cy="{y}" r="5" fill="#ffffff" stroke="#6a1b9a" stroke-width="1.5"/>'
            f'<circle cx="{x + 10}" cy="{y}" r="5" fill="#ffffff" stroke="#6a1b9a" stroke-width="1.5"/></g>')


@viewer
def p14():
    v = Viewer("Pictuer14_73", 14, (480, 600), [30, 68])
    x0, y0, x1, y1 = 120, 170, 360, 470
    body = [f'<g id="stroma"><rect x="14" y="54" width="452" height="500" rx="24" fill="#f1f8e9"/></g>',
            f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="44" fill="none" stroke="#90a4ae" '
            f'stroke-width="6"/>']
    # the direction of the cycle: across the top to the right, down, back along the bottom, up the left
    for x, y, a in ((190, y0, 0), (x1, 332, 90), (310, y1, 180), (x0, 232, -90)):
        body.append(arrowhead(x + (8 if a == 0 else -8 if a == 180 else 0), y + (8 if a == 90 else -8 if a == -90 else 0),
                              a, "#607d8b", 15))
    body.append(f'<g id="regeneration"><rect x="{x0 - 8}" y="{y0 + 60}" width="16" height="{y1 - y0 - 120}" fill="none"/></g>')
    # carbon dioxide joins the five-carbon compound
    body.append(f'<g id="co2">{co2_molecule(400, 130, "#90a4ae")}</g>')
    body.append(flow("M384 140 L300 165", "#607d8b", 3, (296, 166, 164), 10))
    body.append(capsule(240, y0, 5, "#c5e1a5", "rubp"))
    body.append(capsule(x1, 270, 6, "#ffe082", "unstable"))
    body.append(f'<g id="pga">{capsule(x1, 378, 3, "#b3e5fc")}{capsule(x1, 402, 3, "#b3e5fc")}</g>')
    body.append(capsule(240, y1, 3, "#f8bbd0", "g3p"))
    # energy and hydrogen from the light reactions turn it into a three-carbon sugar
    body.append(bolt(410, 444, 0.9))
    body.append(flow("M394 446 L370 448", "#f9a825", 3, (366, 448, 175), 9))
    body.append(carrier(410, 500))
    body.append(flow("M384 494 L362 478", "#6a1b9a", 3, (358, 475, 216), 9))
    # some of the sugar leaves the cycle to build glucose; the rest, with energy, remakes the five-carbon compound
    body.append(f'<g id="glucose">{hexagon(84, 500, 22, "#fff3e0", "#e65100")}</g>')
    body.append(flow(f"M{240 - 26} {y1 + 6} L112 494", "#e65100", 3, (108, 495, 172), 10))
    body.append(bolt(70, 290, 0.8, "energy-regeneration"))
    body.append(flow("M86 292 L108 296", "#f9a825", 3, (112, 297, 10), 9))
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------ page 15
def mitochondrion(cx, cy, rx=48, ry=24, ident="respiration"):
    """A mitochondrion in section: its smooth outer membrane and the folds (cristae) of the inner one."""
    folds = []
    for k in range(7):
        x = cx - rx * 0.72 + k * rx * 0.24
        y0, y1 = (cy - ry + 6, cy + ry * 0.35) if k % 2 == 0 else (cy + ry - 6, cy - ry * 0.35)
        folds.append(f"M{x:.1f} {y0:.1f} L{x:.1f} {y1:.1f}")
    return (f'<g id="{ident}">' + ellipse(cx, cy, rx, ry, "#ffccbc", ' stroke="#bf360c" stroke-width="2.5"')
            + ellipse(cx, cy, rx - 6, ry - 6, "#ffe0d6", ' stroke="#e64a19" stroke-width="1.5"')
            + f'<path d="{" ".join(folds)}" stroke="#e64a19" stroke-width="3" stroke-linecap="round"/></g>')


def walled_cells(x, y, n, w, h, ident="cellulose"):
    """A row of plant cells whose thick walls are drawn with their cellulose fibres."""
    out = [f'<g id="{ident}">']
    for k in range(n):
        cx = x + k * w
        out.append(f'<rect x="{cx}" y="{y}" width="{w}" height="{h}" fill="#f1f8e9" stroke="#7cb342" stroke-width="7"/>')
        out.append(f'<path d="M{cx - 2} {y + 8} L{cx + 2} {y + 18} M{cx - 2} {y + 28} L{cx + 2} {y + 38} '
                   f'M{cx - 2} {y + 48} L{cx + 2} {y + 58}" stroke="#33691e" stroke-width="1.2"/>')
        out.append(ellipse(cx + w / 2, y + h / 2, 7, 9, "#c5b3e6", ' stroke="#6a4f9e" stroke-width="1.2"'))
    return "".join(out) + "</g>"


def tuber(cx, cy, ident="starch"):
    """A potato tuber cut open, full of layered starch grains."""
    out = [f'<g id="{ident}">', ellipse(cx, cy, 54, 34, "#d7b98e", ' stroke="#8d6e4f" stroke-width="2.5"'),
           ellipse(cx, cy, 46, 27, "#f3ead9")]
    for gx, gy, r in ((-26, -8, 9), (-6, -14, 7), (14, -10, 9), (32, 2, 7), (-30, 10, 7), (-10, 6, 10), (12, 12, 8)):
        out.append(ellipse(cx + gx, cy + gy, r, r * 0.8, "#ede7f6", ' stroke="#7e57c2" stroke-width="1.6"'))
        out.append(ellipse(cx + gx - 1, cy + gy - 1, r * 0.45, r * 0.35, "none", ' stroke="#9575cd" stroke-width="1.1"'))
    return "".join(out) + "</g>"


def sieve_tube(cx, y0, y1, ident="sucrose"):
    """A phloem sieve tube, its sieve plates across it, food flowing down it."""
    out = [f'<g id="{ident}"><rect x="{cx - 15}" y="{y0}" width="30" height="{y1 - y0}" rx="4" fill="#fff8e1" '
           f'stroke="#8d6e63" stroke-width="2.5"/>']
    for y in range(y0 + 34, y1 - 10, 36):
        out.append(f'<path d="M{cx - 15} {y} L{cx + 15} {y}" stroke="#8d6e63" stroke-width="3" stroke-dasharray="4 2.5"/>')
    out.append(flow(f"M{cx} {y0 + 10} L{cx} {y1 - 16}", "#ef6c00", 4, (cx, y1 - 8, 90), 11))
    return "".join(out) + "</g>"


def seed(cx, cy, ident="fats"):
    """A bean seed cut open: its store of oil drops and protein grains."""
    out = [f'<g id="{ident}"><path d="M{cx - 44} {cy} C{cx - 44} {cy - 34} {cx + 44} {cy - 34} {cx + 44} {cy} '
           f'C{cx + 44} {cy + 26} {cx + 12} {cy + 30} {cx} {cy + 16} C{cx - 12} {cy + 30} {cx - 44} {cy + 26} {cx - 44} {cy} Z" '
           f'fill="#e8cf8f" stroke="#8d6e4f" stroke-width="2.5"/>']
    for dx, dy, r in ((-24, -6, 5), (-8, -14, 4), (10, -8, 5), (26, -2, 4), (-18, 10, 4), (18, 10, 4)):
        out.append(f'<circle cx="{cx + dx}" cy="{cy + dy}" r="{r}" fill="#fff59d" stroke="#f9a825" stroke-width="1.2"/>')
    for dx, dy in ((0, 2), (-30, 6), (32, 10)):
        out.append(f'<circle cx="{cx + dx}" cy="{cy + dy}" r="2.5" fill="#a1887f"/>')
    return "".join(out) + "</g>"


@viewer
def p15():
    v = Viewer("Pictuer15_75", 15, (480, 600), [30, 68])
    # the glucose the leaf made, and where it goes
    body = [leaf_shape(122, 168, 236, 62, -8, "#66bb6a", "#2e7d32"),
            f'<g id="glucose">{hexagon(246, 150, 20, "#fff3e0", "#e65100")}</g>']
    # oxygen, the by-product, to the air
    o2 = "".join(f'<circle cx="{x - 8}" cy="{y}" r="9" fill="#bbdefb" stroke="#1565c0" stroke-width="2"/>'
                 f'<circle cx="{x + 8}" cy="{y}" r="9" fill="#bbdefb" stroke="#1565c0" stroke-width="2"/>'
                 for x, y in ((56, 92), (96, 70), (60, 132)))
    body.append(f'<g id="oxygen">{o2}</g>')
    body.append(flow("M168 150 L122 112", "#1565c0", 4, (118, 109, 220), 12))
    # the five uses, each drawn as what it makes
    for x1, y1 in ((136, 276), (350, 276), (130, 424), (246, 380), (350, 432)):
        x0 = 246 + (x1 - 246) * 0.12
        a = math.degrees(math.atan2(y1 - 186, x1 - x0))
        body.append(flow(f"M{x0:.1f} 186 L{x1} {y1}", "#e65100", 3, (x1, y1, a), 10))
    body.append(mitochondrion(92, 300))
    body.append(walled_cells(348, 268, 3, 36, 64))
    body.append(tuber(100, 462))
    body.append(sieve_tube(246, 388, 528))
    body.append(seed(386, 464))
    v.picture("\n".join(body) + "\n")
    return v


# ------------------------------------------------------------------------ page 16
@viewer
def p16():
    """The two linked stages in one chloroplast: the light reactions in a granum, the
    Calvin cycle in the stroma around it, and what passes between them."""
    v = Viewer("Pictuer16_77", 16, (480, 600), [30, 68])
    x0, y0, x1, y1 = 72, 110, 466, 500
    body = [f'<g id="stroma"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="70" fill="#f1f8e9"/></g>',
            f'<g id="envelope"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="70" fill="none" '
            f'stroke="#2e7d32" stroke-width="3"/><rect x="{x0 + 7}" y="{y0 + 7}" width="{x1 - x0 - 14}" '
            f'height="{y1 - y0 - 14}" rx="63" fill="none" stroke="#66bb6a" stroke-width="2"/></g>']
    # the granum: a stack of discs holding the chlorophyll
    gx, gy = 150, 300
    body.append(granum(gx, gy, 8, 84, 12))
    # light onto the granum
    body.append(f'<g id="sun">{sun(150, 66, 15, 10, 8)}</g>')
    body.append('<g id="light">' + "".join(
        flow(f"M{xa} 98 L{xb} 236", "#f5a623", 3.5, (xb, 238, math.degrees(math.atan2(148, xb - xa))), 11)
        for xa, xb in ((138, 126), (162, 168))) + "</g>")
    # water into the granum, oxygen out of it
    body.append(drop(32, 330, 0.9))
    body.append(flow("M48 330 L100 326", "#0277bd", 3.5, (104, 326, -4), 11))
    body.append(flow("M104 270 L56 234", "#1565c0", 3, (52, 231, 217), 10))
    bubbles = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#e3f2fd" stroke="#1565c0" stroke-width="1.8"/>'
                      for x, y, r in ((30, 210, 9), (46, 196, 6), (20, 190, 6), (36, 178, 7)))
    body.append(f'<g id="o2">{bubbles}</g>')
    # the Calvin cycle: a loop turning clockwise in the stroma (its arrowheads on the
    # side the arrows from the granum leave free)
    cx, cy, r = 366, 300, 62
    body.append(f'<g id="cycle"><circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#90a4ae" stroke-width="6"/>')
    for deg in (-30, 30, 100):
        t = math.radians(deg)
        body.append(arrowhead(round(cx + r * math.cos(t), 1), round(cy + r * math.sin(t), 1), deg + 90, "#607d8b", 15))
    body.append("</g>")

    def ring_left(y):
        return cx - math.sqrt(r * r - (y - cy) ** 2)
    # ATP and NADPH to the cycle; ADP and NADP back to the granum
    gr = gx + 42
    for ident, y, colour, forward in (("atp", 256, "#f9a825", True), ("nadph", 288, "#6a1b9a", True),
                                      ("adp", 320, "#f9a825", False), ("nadp", 352, "#6a1b9a", False)):
        end = ring_left(y) - 6
        if forward:
            line = flow(f"M{gr + 6} {y} L{end - 4:.1f} {y}", colour, 3, (round(end, 1), y, 0), 10)
        else:
            line = flow(f"M{end:.1f} {y} L{gr + 10} {y}", colour, 3, (gr + 6, y, 180), 10)
        body.append(f'<g id="{ident}">{line}</g>')
    # carbon dioxide into the cycle, glucose out of it
    body.append(f'<g id="co2">{co2_molecule(410, 66, "#90a4ae")}</g>')
    body.append(flow("M406 82 L386 232", "#607d8b", 3.5, (385, 238, 98), 11))
    body.append(flow(f"M{cx + 35} {cy + 57} L392 514", "#e65100", 3.5, (392, 520, 90), 11))
    body.append(f'<g id="glucose">{hexagon(392, 544, 20, "#fff3e0", "#e65100")}</g>')
    v.picture("\n".join(body) + "\n")
    return v


def write(viewers):
    ART.mkdir(parents=True, exist_ok=True)
    for v in viewers:
        for name, text in v.art:
            (ART / name).write_text(text, encoding="utf-8")
    for page in sorted({v.page for v in viewers}):
        records = [v.record() for v in viewers if v.page == page]
        (VIEWERS / f"p{page:02d}.json").write_text(dump_classes(records), encoding="utf-8")
    lines = [{"frames": [v.page, v.page], "child": v.child, "class": v.cls, "at": v.at} for v in viewers]
    lines.sort(key=lambda l: (l["frames"][0], l["at"][1]))
    PLACES.write_text('{"timeline": [\n' + ",\n".join("  " + json.dumps(l, ensure_ascii=False) for l in lines)
                      + "\n]}\n", encoding="utf-8")


def dump_classes(records):
    """The page's viewer classes, one timeline element per line."""
    texts = []
    for cls in records:
        head = json.dumps({k: v for k, v in cls.items() if k != "timeline"}, ensure_ascii=False)[:-1]
        elements = ",\n".join("    " + json.dumps(e, ensure_ascii=False) for e in cls["timeline"])
        texts.append("  " + head + ', "timeline": [\n' + elements + "\n  ]}")
    return '{"classes": [\n' + ",\n".join(texts) + "\n]}\n"


def main():
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    write(build())
    M.close()


if __name__ == "__main__":
    main()
