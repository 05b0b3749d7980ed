#!/usr/bin/env python3
"""Writes the picture viewers of summary pages 1 to 16: each viewer's artwork
(content/summary/viewers/art/pNN*.svg), its class record (content/summary/viewers/pNN.json)
and its line in content/summary/viewers/places.json (lines of other viewers are kept).

Texts are placed by an anchor (a side of the box and a height), so the script needs each
block's width as the text engine lays it out. Those come from scripts/viewer-boxes.json;
`make-viewers.py --measure build/lesson` lays the current blocks out with the built lesson
(headless) and rewrites that file, then the records; run it again after a build whenever a
text changes, until it reports no change.

Usage: make-viewers.py [--measure LESSON_BINARY]"""
import json
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
CONTENT = HERE.parent / "content"
VIEWERS = CONTENT / "summary" / "viewers"
ART = VIEWERS / "art"
BOXES = HERE / "viewer-boxes.json"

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


def load_boxes():
    return json.loads(BOXES.read_text(encoding="utf-8")) if BOXES.exists() else {}


BOX_CACHE = load_boxes()


def run_key(runs):
    """Boxes are kept by what decides them: each run's text, size and weight."""
    return " | ".join(f"{r['size']}{'n' if r.get('weight') == 'normal' else 'b'} {r['text']}" for r in runs)


def estimate(runs):
    """A first guess at a one-line block's box before it is measured."""
    w = sum(len(r["text"]) * r["size"] * 0.46 for r in runs) + 4
    h = max(r["size"] for r in runs) * 0.893 + 4
    return [round(w * 20) / 20, round(h * 20) / 20]


class Viewer:
    """One viewer class: its art, its blocks (in order) and its arrows."""

    def __init__(self, cls, page, size, at, child="V", title_size=24, typefaces=("Font_5",)):
        self.cls, self.page, self.w, self.h = cls, page, size[0], size[1]
        self.at, self.child = at, child
        self.title_size = title_size
        self.typefaces = list(typefaces)
        self.art = []      # (file name, svg body) pairs, drawn bottom first
        self.blocks = []   # timeline elements of the text blocks

    # ---- text -----------------------------------------------------------------
    def _block(self, runs, align="start", space_before=0):
        name = next_name()
        para = {"align": align, "runs": runs}
        if space_before:
            para["spaceBefore"] = space_before
        box = BOX_CACHE.get(run_key(runs)) or estimate(runs)
        return {"name": name, "box": box, "kind": "point", "lineBreak": "explicit", "verticalAlign": "top",
                "columnCount": "1", "paragraphs": [para]}, box

    def _place(self, box, x, y, anchor):
        """The top-left corner of a box whose `anchor` side stands at x, centred on y
        ('r': right end at x, 'l': left end at x, 'c': centred on x)."""
        w, h = box
        left = {"r": x - w, "l": x, "c": x - w / 2}[anchor]
        return [round(left * 20) / 20, round((y - h / 2) * 20) / 20]

    def title(self, text, y=24, colour=RED, size=None):
        runs = [{"style": "pictureTitle", "size": size or self.title_size, "color": colour, "text": text}]
        block, box = self._block(runs)
        self.blocks.append({"block": block, "at": self._place(box, self.w / 2, y, "c")})

    def heading(self, text, x, y, anchor="c", size=24):
        """A black heading of the picture (not a label of one of its parts)."""
        runs = [{"style": "pictureTitle", "size": size, "color": BLACK, "text": text}]
        block, box = self._block(runs)
        self.blocks.append({"block": block, "at": self._place(box, x, y, anchor)})

    def text(self, runs, x, y, anchor="r", target=None, point=None, side=None):
        """A label; with `target`, tied to that element of the art, its leader ending at `point`."""
        block, box = self._block(runs, align="end", space_before=5)
        element = {"block": block, "at": self._place(box, x, y, anchor)}
        if target:
            element["label"] = {"target": target, "point": list(point)}
            if side:
                element["label"]["from"] = side
        self.blocks.append(element)

    def label(self, text, x, y, anchor="r", target=None, point=None, side=None, size=20, colour=BLACK,
              weight="bold"):
        runs = [{"style": "pictureLabel", "size": size, "color": colour, "text": text}]
        if weight != "bold":
            runs[0]["weight"] = weight
        self.text(runs, x, y, anchor, target, point, side)

    # ---- art --------------------------------------------------------------------
    def picture(self, body, defs="", suffix=""):
        self.art.append((f"p{self.page:02d}{suffix}.svg", svg(self.w, self.h, defs, card(self.w, self.h) + body)))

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
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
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


def build():
    NEXT_ID[0] = FIRST_ID
    return [fn() for fn in VIEWER_FUNCS]



import math  # noqa: E402
import random  # noqa: E402


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}"{extra}/>'


# A chloroplast drawn once per picture (in its defs) and placed with <use>.
CHLOROPLAST_DEF = '<ellipse id="cp" rx="3.6" ry="2.3" fill="#2f8f3a" stroke="#1d5e25" stroke-width="0.6"/>'


def chloroplast(cx, cy, angle=0, scale=1):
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
    v = Viewer("Pictuer01_47", 1, (480, 600), [30, 68], title_size=23)
    v.title("التغذية فى النبات والحيوان")
    ground = 470
    body = [sun(400, 110)]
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
    body.append(f'<path d="M300 {ground} C302 400 298 330 304 250" stroke="#3b8c3f" stroke-width="7" fill="none" '
                f'stroke-linecap="round"/>')
    for x, y, l, w, a in ((302, 420, 90, 24, -28), (300, 380, 84, 22, 200), (302, 330, 80, 22, -40),
                          (301, 296, 74, 20, 215), (304, 256, 62, 18, -70), (304, 256, 58, 17, 240)):
        body.append(leaf_shape(x, y, l, w, a))
    # the rabbit
    body.append('<g stroke="#6d5840" stroke-width="2">'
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
    v.title("قطاع عرضى فى ورقة نبات")
    rnd = random.Random(3)
    x0, x1 = 24, 300
    top = 90
    ue0, ue1 = top + 6, top + 40          # upper epidermis
    pa0, pa1 = ue1, ue1 + 150             # palisade
    sp0, sp1 = pa1, pa1 + 170             # spongy
    le0, le1 = sp1, sp1 + 32              # lower epidermis
    body = [f'<clipPath id="slab"><rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" rx="6"/></clipPath>',
            f'<g clip-path="url(#slab)">',
            f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" fill="#eef8e8"/>',
            # cuticle, above and below
            f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="6" fill="#e3e98a"/>',
            f'<rect x="{x0}" y="{le1}" width="{x1 - x0}" height="6" fill="#e3e98a"/>']
    # upper epidermis: one row of flat, clear cells
    cells = "".join(f'<rect x="{x:.1f}" y="{ue0 + 1}" width="29" height="{ue1 - ue0 - 2}" rx="4" fill="#f7fcf2" '
                    f'stroke="#6a9a55" stroke-width="1.5"/>' for x in range(x0 - 6, x1, 30))
    body.append(f'<g id="upper-epidermis">{cells}</g>')
    # palisade: tall columns packed side by side, rich in chloroplasts
    cols = []
    for i, x in enumerate(range(x0, x1, 23)):
        cols.append(f'<rect x="{x + 1}" y="{pa0 + 2}" width="21" height="{pa1 - pa0 - 4}" rx="9" fill="#a9d98a" '
                    f'stroke="#5e9a46" stroke-width="1.5"/>')
        for k in range(7):
            y = pa0 + 16 + k * 19 + (i % 2) * 8
            cols.append(chloroplast(x + 6, y, 90))
            cols.append(chloroplast(x + 17, y + 9, 90))
    body.append(f'<g id="palisade">{"".join(cols)}</g>')
    # spongy: loose rounded cells with air spaces between them, and a vein
    sp = []
    vx, vy = 162, sp0 + 80
    for row in range(5):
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
    for cx, cy, r in ((vx - 16, vy - 12, 7), (vx, vy - 16, 8), (vx + 16, vy - 12, 7), (vx - 8, vy - 2, 6),
                      (vx + 8, vy - 2, 6)):
        vein.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fbe9e7" stroke="#b5523b" stroke-width="2.5"/>')
    for cx, cy in ((vx - 14, vy + 14), (vx - 3, vy + 18), (vx + 9, vy + 15), (vx + 19, vy + 10), (vx - 22, vy + 8)):
        vein.append(f'<circle cx="{cx}" cy="{cy}" r="4.5" fill="#fff3c4" stroke="#b8962e" stroke-width="1.2"/>')
    body.append(f'<g id="vein">{"".join(vein)}</g>')
    # lower epidermis, with a stoma opening into an air space
    st = 128
    lower = [f'<rect x="{x:.1f}" y="{le0 + 1}" width="29" height="{le1 - le0 - 2}" rx="4" fill="#f7fcf2" '
             f'stroke="#6a9a55" stroke-width="1.5"/>' for x in range(x0 - 6, x1, 30) if abs(x + 14 - st) > 26]
    lower.append(f'<path d="M{st - 18} {le0 + 2} C{st - 22} {le1 - 4} {st - 4} {le1} {st - 3} {le1 - 2} '
                 f'C{st - 3} {le0 + 14} {st - 6} {le0 + 4} {st - 18} {le0 + 2} Z" fill="#a9d98a" stroke="#5e9a46" stroke-width="1.5"/>')
    lower.append(f'<path d="M{st + 18} {le0 + 2} C{st + 22} {le1 - 4} {st + 4} {le1} {st + 3} {le1 - 2} '
                 f'C{st + 3} {le0 + 14} {st + 6} {le0 + 4} {st + 18} {le0 + 2} Z" fill="#a9d98a" stroke="#5e9a46" stroke-width="1.5"/>')
    lower.append(chloroplast(st - 11, le0 + 14, 80, 0.8) + chloroplast(st + 11, le0 + 14, 100, 0.8))
    body.append(f'<g id="lower-epidermis">{"".join(lower)}</g>')
    body.append("</g>")
    body.append(f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="{le1 + 6 - top}" rx="6" fill="none" '
                f'stroke="#5e9a46" stroke-width="2"/>')
    v.picture("\n".join(body) + "\n", CHLOROPLAST_DEF)
    lx = x1 + 22
    v.label("البشرة العليا", lx, (ue0 + ue1) / 2, "l", "upper-epidermis", (x1 - 30, (ue0 + ue1) / 2))
    v.label("النسيج العمادى", lx, (pa0 + pa1) / 2, "l", "palisade", (x1 - 28, (pa0 + pa1) / 2))
    v.label("النسيج الإسفنجى", lx, sp0 + 120, "l", "spongy", (x1 - 24, sp0 + 120))
    v.label("البشرة السفلى", lx, (le0 + le1) / 2, "l", "lower-epidermis", (x1 - 30, (le0 + le1) / 2))
    return v


# ------------------------------------------------------------------------- page 4
def guard_pair(cx, cy, open_):
    """Two guard cells round a pore, in surface view: bowed apart and turgid when open,
    straight and slack when closed."""
    bulge, gap, half = (48, 13, 74) if open_ else (36, 0.8, 72)
    out = []
    for sgn in (-1, 1):
        ox, ix = cx + sgn * bulge, cx + sgn * gap
        out.append(f'<path d="M{cx} {cy - half} C{cx + sgn * bulge * 0.8} {cy - half} {ox} {cy - half * 0.55} {ox} {cy} '
                   f'C{ox} {cy + half * 0.55} {cx + sgn * bulge * 0.8} {cy + half} {cx} {cy + half} '
                   f'C{ix + sgn * 2} {cy + half * 0.55} {ix} {cy + half * 0.3} {ix} {cy} '
                   f'C{ix} {cy - half * 0.3} {ix + sgn * 2} {cy - half * 0.55} {cx} {cy - half} Z" '
                   f'fill="#bfe3a5" stroke="#4d8a3a" stroke-width="2"/>')
        # the thick wall that lines the pore
        out.append(f'<path d="M{cx} {cy + half - 6} C{ix + sgn * 2} {cy + half * 0.55} {ix} {cy + half * 0.3} {ix} {cy} '
                   f'C{ix} {cy - half * 0.3} {ix + sgn * 2} {cy - half * 0.55} {cx} {cy - half + 6}" fill="none" '
                   f'stroke="#4d8a3a" stroke-width="4"/>')
        mx = cx + sgn * (gap + bulge) / 2 + sgn * 2
        for k, dy in enumerate((-36, -16, 18, 38)):
            out.append(chloroplast(mx + sgn * (3 if k % 2 else -3), cy + dy, 70 + 20 * k, 1.5))
        out.append(f'<circle cx="{mx:.1f}" cy="{cy + 1}" r="6" fill="#b39ddb" stroke="#6a4f9e" stroke-width="1.2"/>')
    if open_:
        out.append(f'<path d="M{cx} {cy - half * 0.62} C{cx + gap * 0.9} {cy - half * 0.3} {cx + gap * 0.9} {cy + half * 0.3} '
                   f'{cx} {cy + half * 0.62} C{cx - gap * 0.9} {cy + half * 0.3} {cx - gap * 0.9} {cy - half * 0.3} {cx} {cy - half * 0.62} Z" '
                   f'fill="#37474f"/>')
    return "".join(out)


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
    v.title("ثغر مفتوح وثغر مغلق")
    rnd = random.Random(4)
    body = []
    # read from the right: the open stoma first, then the closed one
    for x, open_ in ((250, True), (22, False)):
        cx, cy = x + 104, 300
        body.append(epidermis_patch(x, 110, 208, 380, rnd, (cx, cy, 58 if open_ else 46, 84)))
        body.append(guard_pair(cx, cy, open_))
    v.picture("\n".join(body) + "\n", CHLOROPLAST_DEF)
    return v


# ------------------------------------------------------------------------- page 5
@viewer
def p05():
    v = Viewer("Pictuer05_55", 5, (480, 600), [30, 68])
    v.title("البلاستيدات الخضراء فى خلية الورقة")
    x0, y0, x1, y1 = 130, 70, 350, 540
    big = ('<g id="cpbig"><ellipse rx="14" ry="8" fill="#43a047" stroke="#1b5e20" stroke-width="1.2"/>'
           '<path d="M-8 -3 L-8 3 M-3 -4 L-3 4 M2 -4 L2 4 M7 -3 L7 3" stroke="#1b5e20" stroke-width="2"/></g>')
    body = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="34" fill="#cfe8b8" stroke="#6b9e3f" stroke-width="9"/>',
            f'<rect x="{x0 + 8}" y="{y0 + 8}" width="{x1 - x0 - 16}" height="{y1 - y0 - 16}" rx="27" fill="#eef7e1" '
            f'stroke="#8fbf6a" stroke-width="1.5"/>',
            # the large central vacuole
            f'<rect x="{x0 + 36}" y="{y0 + 40}" width="{x1 - x0 - 72}" height="{y1 - y0 - 80}" rx="40" fill="#e3f1f8" '
            f'stroke="#9cc3d5" stroke-width="2"/>',
            # the nucleus, pressed to the side by the vacuole
            f'<ellipse cx="{x1 - 26}" cy="300" rx="15" ry="30" fill="#c5b3e6" stroke="#6a4f9e" stroke-width="2"/>',
            f'<circle cx="{x1 - 26}" cy="296" r="6" fill="#7e57c2"/>']
    # chloroplasts lining the cytoplasm along the wall
    for k in range(9):
        y = y0 + 60 + k * 48
        body.append(f'<use href="#cpbig" transform="translate({x0 + 22} {y}) rotate(90)"/>')
        if abs(y - 300) > 50 and k < 8:
            body.append(f'<use href="#cpbig" transform="translate({x1 - 22} {y + 20}) rotate(90)"/>')
    for k in range(4):
        x = x0 + 52 + k * 40
        body.append(f'<use href="#cpbig" transform="translate({x} {y0 + 23})"/>')
        body.append(f'<use href="#cpbig" transform="translate({x + 10} {y1 - 23})"/>')
    v.picture("\n".join(body) + "\n", big)
    return v


# ------------------------------------------------------------------------- page 6
@viewer
def p06():
    v = Viewer("Pictuer06_57", 6, (480, 600), [30, 68], typefaces=("Font2_9", "Font_5"))
    v.title("تركيب البلاستيدة الخضراء")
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
    body.append(f'<path d="{" ".join(lam)}" fill="none" stroke="#6fae4a" stroke-width="3.5"/>')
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
    # labels above and below the chloroplast, blue; the stroma's first letter in normal weight
    def on_ellipse(x, rx_, ry_, sign=-1):
        return round(cy + sign * ry_ * math.sqrt(1 - ((x - cx) / rx_) ** 2), 1)

    v.label("الغشاء الخارجى", 120, 122, "c", "outer-membrane", (120, on_ellipse(120, rx, ry)), colour=BLUE)
    v.label("الغشاء الداخلى", 236, 92, "c", "inner-membrane", (200, on_ellipse(200, rx - 11, ry - 11)), size=18,
            colour=BLUE)
    v.label("قرص ثايلاكويد", 384, 138, "c", "thylakoid", (262, 225), size=18, colour=BLUE)
    v.text([{"style": "pictureLabel", "size": 20, "color": BLUE, "weight": "normal", "text": "ا"},
            {"style": "pictureLabel", "size": 20, "color": BLUE, "text": "لحشوة"}],
           130, 480, "c", "stroma", (136, 356))
    v.label("البذيرة", 300, 480, "c", "granum", (250, 292), colour=BLUE)
    return v


def write(viewers):
    ART.mkdir(parents=True, exist_ok=True)
    for v in viewers:
        for name, text in v.art:
            (ART / name).write_text(text, encoding="utf-8")
        doc = {"classes": [v.record()]}
        (VIEWERS / f"p{v.page:02d}.json").write_text(dump_classes(doc), encoding="utf-8")
    places_file = VIEWERS / "places.json"
    places = json.loads(places_file.read_text(encoding="utf-8")) if places_file.exists() else {"timeline": []}
    mine = {v.cls for v in viewers}
    lines = [l for l in places["timeline"] if l.get("class") not in mine]
    lines += [{"frames": [v.page, v.page], "child": v.child, "class": v.cls, "at": v.at} for v in viewers]
    lines.sort(key=lambda l: (l["frames"][0], l["at"][1]))
    places_file.write_text('{"timeline": [\n' + ",\n".join("  " + json.dumps(l, ensure_ascii=False) for l in lines)
                           + "\n]}\n", encoding="utf-8")


def dump_classes(doc):
    """One class per file, one timeline element per line."""
    (cls,) = doc["classes"]
    head = {k: v for k, v in cls.items() if k != "timeline"}
    text = json.dumps(head, ensure_ascii=False)[:-1]
    elements = ",\n".join("    " + json.dumps(e, ensure_ascii=False) for e in cls["timeline"])
    return '{"classes": [\n  ' + text + ', "timeline": [\n' + elements + "\n  ]}\n]}\n"


def measure(binary, viewers):
    """Lays every block out with the built lesson and stores its box."""
    script = ["tick 42", "click s", "tick 1"]
    asks = []
    page = 1
    for v in sorted(viewers, key=lambda v: v.page):
        while page < v.page:
            script += ["press summary/N", "tick 1"]
            page += 1
        for e in v.blocks:
            script.append(f"layout summary/{v.child}/{e['block']['name']}")
            asks.append(run_key(e["block"]["paragraphs"][0]["runs"]))
    out = subprocess.run([binary, "--headless", "--script", "-"], input="\n".join(script) + "\n",
                         capture_output=True, text=True, check=True).stdout
    boxes = dict(BOX_CACHE)
    changed = 0
    for key, line in zip(asks, [l for l in out.splitlines() if l.startswith("{")]):
        box = json.loads(line)["box"]
        box = [round(b * 20) / 20 for b in box]
        if boxes.get(key) != box:
            changed += 1
        boxes[key] = box
    BOXES.write_text(json.dumps(dict(sorted(boxes.items())), ensure_ascii=False, indent=0) + "\n", encoding="utf-8")
    return changed


def main():
    sys.path.insert(0, str(HERE))
    if len(sys.argv) == 3 and sys.argv[1] == "--measure":
        changed = measure(sys.argv[2], build())
        BOX_CACHE.clear()
        BOX_CACHE.update(load_boxes())
        print(f"{changed} boxes changed")
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    write(build())


if __name__ == "__main__":
    main()
