#!/usr/bin/env python3
"""Writes the picture viewers of the digestion pages of the summary (pages 19 to 35):
their class records content/summary/viewers/pNN.json, their places
content/summary/viewers/places-pages19-35.json, and the artwork of the page-20 scheme,
whose boxes are drawn around its words, from the texts of
content/summary/viewers/labels.json.

Every label is placed by one edge of its box (a label standing right of its part by its
left edge, one standing left of it by its right edge), so the records need each point
block's width as our typefaces measure it: the script asks lesson-contentc through
scripts/measure.py.

Usage: scripts/make-digestion-viewers.py
"""

import json
import os
import sys

import measure
import viewer_labels

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
VIEWERS_DIR = os.path.join(REPO, "content", "summary", "viewers")
ART_DIR = VIEWERS_DIR + "/art"
ART_PREFIX = "summary/viewers/art/"

GREY = "#333333"
# The viewer's arrows (40 x 32 each) stand in the bottom-left corner of its place, 8 px in,
# Previous then Next 4 px apart, as on every viewer.
ARROW_X, ARROW_GAP, ARROW_W, ARROW_BOTTOM = 8, 4, 40, 34

# -- the viewers -------------------------------------------------------------------------
#
# Each viewer's place, size, pages and pictures; its texts (titles and labels, with the
# element each label names and where its leader ends) are in TEXTS, read by viewer_texts().

TEXTS = VIEWERS_DIR + "/labels.json"
ANCHORS = {"left": "l", "right": "r", "center": "c"}


def block_of(t, where):
    """A text of labels.json as this script places it: by the side its `left`, `right` or
    `center` names at that x, its top at `top`; a title, or a label with its target."""
    anchors = [k for k in ANCHORS if k in t]
    kinds = [k for k in ("title", "label", "pages") if k in t]
    if len(anchors) != 1 or "top" not in t or len(kinds) != 1:
        sys.exit(f"{viewer_labels.SHOWN}: {where}: a text is a title or a label, and stands by one of left, right, "
                 f"center and by its top")
    b = {"text": t[kinds[0]], "anchor": (ANCHORS[anchors[0]], t[anchors[0]], t["top"]), "entry": t}
    if kinds[0] == "title":
        b["title"] = True
    if kinds[0] == "pages":
        b["indicator"] = True
    for key in ("size", "color", "frames"):
        if key in t:
            b[key] = t[key]
    if "box" in t:
        b["paragraphBox"] = t["box"]
    return b


def viewer_texts():
    """class -> (blocks, scheme items, scheme links) from TEXTS."""
    doc = viewer_labels.load()
    out = {}
    mine = {v["class"] for v in VIEWERS}
    for v in doc["viewers"]:
        if v["class"] not in mine:
            continue
        blocks, scheme = [], []
        for i, t in enumerate(v["texts"]):
            where = f"{v['class']} text {i + 1}"
            if "scheme" in t:
                # a box of the page-20 scheme (or a word on its arrows), centred at its point
                scheme.append((t["text"], t["center"], t["middle"], t["scheme"]))
            else:
                blocks.append(block_of(t, where))
                scheme.append(None)
        out[v["class"]] = (blocks, scheme, v.get("links", []))
    return out


VIEWERS = [
    {
        "class": "Pictuer19_81", "page": 19, "place": [30, 68], "size": [480, 600],
        "art": [("p19-digestive-system.svg", None)],
        # The title is a fixed-width paragraph block with an empty second paragraph.
    },
    {
        "class": "Pictuer20_83", "page": 20, "place": [30, 136], "size": [964, 532],
        "scheme": True,
    },
    {
        "class": "Pictuer22_86", "page": 22, "place": [30, 68], "size": [480, 600],
        "art": [("p22-salivary-glands.svg", None)],
    },
    {
        "class": "Pictuer25_90", "page": 25, "place": [30, 68], "size": [480, 600],
        "art": [("p25-stomach.svg", None)],
    },
    {
        "class": "Pictuer26_93", "page": 26, "place": [30, 68], "size": [560, 600],
        "art": [("p26-stomach-liver-pancreas.svg", None)],
    },
    {
        "class": "Pictuer27_95", "page": 27, "place": [30, 68], "size": [480, 600], "pages": 2,
        "art": [("p27-small-intestine.svg", [1, 1]), ("p27-intestine-wall.svg", [2, 2])],
    },
    {
        "class": "Pictuer28_97", "page": 28, "place": [30, 68], "size": [480, 600],
        "art": [("p28-liver-bile-duct.svg", None)],
    },
    {
        "class": "Pictuer29_99", "page": 29, "place": [30, 68], "size": [480, 600], "pages": 2,
        "art": [("p29-pancreas.svg", [1, 2]), ("p29-pancreatic-juice.svg", [2, 2])],
    },
    {
        "class": "Pictuer32_103", "page": 32, "place": [30, 68], "size": [480, 600],
        "art": [("p32-villus.svg", None)],
    },
    {
        "class": "Pictuer35_108", "page": 35, "place": [30, 68], "size": [480, 600],
        "art": [("p35-absorption-routes.svg", None)],
    },
]
# The viewer whose picture is the page-20 scheme.
SCHEME_VIEWER = next(v for v in VIEWERS if v.get("scheme"))

# -- blocks ------------------------------------------------------------------------------

M = measure.Measurer(os.path.join(REPO, "content"))


def run(text, size, color, title):
    r = {"style": "pictureTitle" if title else "pictureLabel", "text": text}
    if size != 24 and title:
        r["size"] = size
    if size != 20 and not title:
        r["size"] = size
    if color and color != "#000000":
        r["color"] = color
    return r


def make_block(name, b, pages=1):
    if b.get("indicator"):
        return indicator_block(b, pages)
    texts = b["text"] if isinstance(b["text"], list) else [b["text"]]
    title = b.get("title", False)
    size = b.get("size", 24 if title else 20)
    # Labels standing left of their part end at its side, so they are right-aligned "end"
    # with the content's space before 5; the others "start".
    align = "end" if b["anchor"][0] == "r" else "start"
    if title and "paragraphBox" not in b:
        align = "start"
    paragraphs = []
    for t in texts:
        p = {"align": align, "runs": [run(t, size, b.get("color"), title)]}
        if align == "end" and len(texts) == 1 and not title:
            p["spaceBefore"] = 5
        paragraphs.append(p)
    block = {"name": name}
    if "paragraphBox" in b:
        block.update({"box": b["paragraphBox"], "kind": "paragraph", "lineBreak": "toFit"})
    else:
        block.update({"box": [10, 10], "kind": "point", "lineBreak": "explicit"})
    block.update({"verticalAlign": "top", "columnCount": "1", "paragraphs": paragraphs})
    if block["kind"] == "point":
        block["box"] = measure.fit(M.layout(block)["box"])
    return block


def indicator_block(b, pages):
    """The page indicator beside the arrows: a point block whose box holds the widest of
    the texts it shows."""
    block = {"name": viewer_labels.PAGE_INDICATOR, "box": [10, 10], "kind": "point", "lineBreak": "explicit",
             "verticalAlign": "top", "columnCount": "1",
             "paragraphs": [{"align": "start", "runs": [run(b["text"], b.get("size", 20), b.get("color"), False)]}]}
    boxes = []
    for text in viewer_labels.page_texts(b["text"], pages):
        shown = json.loads(json.dumps(block))
        shown["paragraphs"][0]["runs"][0]["text"] = text
        boxes.append(measure.fit(M.layout(shown)["box"]))
    block["box"] = [max(w for w, _ in boxes), max(h for _, h in boxes)]
    return block


def anchored(anchor, w):
    side, x, y = anchor
    left = x if side == "l" else x - w if side == "r" else x - w / 2
    return [round(left, 2), y]


def element(name, b, frames):
    block = make_block(name, b, max(frames, 1))
    return viewer_labels.element(block, anchored(b["anchor"], block["box"][0]), b["entry"],
                                 b.get("frames", [1, frames]) if frames else None)


# -- the scheme's blocks and artwork -----------------------------------------------------

def scheme_blocks(texts):
    blocks, scheme, _ = texts
    out = []
    titles = iter(blocks)
    for item in scheme:
        if item is None:
            out.append(next(titles))
            continue
        text, cx, cy, kind = item
        size = 16 if kind == "root" else 14
        h = 2 + 0.892 * size + 2
        out.append({"text": text, "anchor": ("c", cx, round(cy - h / 2, 2)), "entry": {}, "size": size,
                    "color": GREY})
    return out


NODE_PAD_X, NODE_PAD_Y, NODE_MIN, PANEL_PAD = 22, 9, 170, 14


def scheme_svg(boxes, names, texts):
    """Boxes around the nodes and arrows through the connecting words, from the measured
    text boxes (name -> (w, h)); the words themselves are text blocks."""
    _, scheme, links = texts
    rects, lines = [], []

    def extent(i):
        text, cx, cy, kind = scheme[i]
        w, h = boxes[names[i]]
        size = 16 if kind == "root" else 14
        top = cy - h / 2
        # Arabic letters reach below the baseline (the box's bottom) by about a third of the size.
        return cx - w / 2, top, cx + w / 2, top + h + 0.36 * size

    # The boxes stand well round their words, at least NODE_MIN wide, so the scheme
    # fills its place at the words' own small sizes.
    def frame(i):
        x0, y0, x1, y1 = extent(i)
        pad = max(NODE_PAD_X, (NODE_MIN - (x1 - x0)) / 2)
        return x0 - pad, y0 - NODE_PAD_Y, x1 + pad, y1 + NODE_PAD_Y

    # Each kind of digestion on a tinted panel of its own: its boxes and words.
    children = {}
    for src, word, dst in links:
        for s in (src if isinstance(src, list) else [src]):
            children.setdefault(s, []).extend([word] + list(dst))

    def branch(i):
        out, todo = [], [i]
        while todo:
            n = todo.pop()
            if n not in out:
                out.append(n)
                todo.extend(children.get(n, []))
        return out

    root = next(i for i, item in enumerate(scheme) if item and item[3] == "root")
    panels = []
    tints = [("#eef5fb", "#bcd3ea"), ("#f0f7ec", "#c4dfbb")]
    for k, top in enumerate(d for src, _, dst in links if src == root for d in dst):
        parts = [frame(n) if scheme[n][3] != "word" else extent(n) for n in branch(top)]
        x0 = min(b[0] for b in parts) - PANEL_PAD
        y0 = min(b[1] for b in parts) - PANEL_PAD
        x1 = max(b[2] for b in parts) + PANEL_PAD
        y1 = max(b[3] for b in parts) + PANEL_PAD
        fill, stroke = tints[k % len(tints)]
        panels.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" rx="16" '
                      f'fill="{fill}" stroke="{stroke}" stroke-width="1.5"/>')

    for i, item in enumerate(scheme):
        if item is None or item[3] == "word":
            continue
        x0, y0, x1, y1 = frame(i)
        fill, stroke = ("#fde8c8", "#c0803a") if item[3] == "root" else ("#ffffff", "#5f9f6e")
        rects.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" rx="9" '
                     f'fill="{fill}" stroke="{stroke}" stroke-width="1.8"/>')

    def arrow_to(x, y):
        return f'<path d="M{x - 6:.1f} {y - 10:.1f} L{x:.1f} {y:.1f} L{x + 6:.1f} {y - 10:.1f} Z"/>'

    heads = []
    for src, word, dst in links:
        srcs = src if isinstance(src, list) else [src]
        wx0, wy0, wx1, wy1 = extent(word)
        wcx = (wx0 + wx1) / 2
        # From each source down to a bar above the word, then the stem through the word.
        bottoms = [frame(s)[3] for s in srcs]
        join = max(bottoms) + 8
        for s in srcs:
            sx = (frame(s)[0] + frame(s)[2]) / 2
            lines.append(f'M{sx:.1f} {frame(s)[3]:.1f} L{sx:.1f} {join:.1f}')
        if len(srcs) > 1:
            xs = [(frame(s)[0] + frame(s)[2]) / 2 for s in srcs]
            lines.append(f'M{min(xs):.1f} {join:.1f} L{max(xs):.1f} {join:.1f}')
        lines.append(f'M{wcx:.1f} {join:.1f} L{wcx:.1f} {wy0 - 4:.1f}')
        # From below the word to each destination.
        split = wy1 + 6
        lines.append(f'M{wcx:.1f} {wy1 + 3:.1f} L{wcx:.1f} {split:.1f}')
        xs = [(frame(d)[0] + frame(d)[2]) / 2 for d in dst]
        if len(dst) > 1:
            lines.append(f'M{min(xs):.1f} {split:.1f} L{max(xs):.1f} {split:.1f}')
        for d, dx in zip(dst, xs):
            lines.append(f'M{dx:.1f} {split:.1f} L{dx:.1f} {frame(d)[1] - 1:.1f}')
            heads.append(arrow_to(dx, frame(d)[1] - 1))

    w, h = SCHEME_VIEWER["size"]  # the scheme fills the viewer's place
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!-- Written by scripts/make-digestion-viewers.py from content/summary/viewers/labels.json: edit that and run scripts/regen.sh, not this file. -->\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
        '  <!-- The kinds of digestion as a scheme: digestion is mechanical (teeth and the muscles of the\n'
        '       gut wall break food up and mix it with the digestive juices) and chemical (enzymes break\n'
        '       complex food down into simple substances that can be absorbed). The words are text blocks\n'
        '       of the viewer; written by scripts/make-digestion-viewers.py from their measured boxes. -->\n'
        f'  <g>{"".join(panels)}</g>\n'
        f'  <g fill="none" stroke="#5d6e62" stroke-width="2.2">\n    <path d="{" ".join(lines)}"/>\n  </g>\n'
        f'  <g fill="#5d6e62">{"".join(heads)}</g>\n'
        f'  <g>{"".join(rects)}</g>\n'
        '</svg>\n')


# -- writing -----------------------------------------------------------------------------

def build():
    """The records, with each viewer's block names, in page order."""
    serial = 151
    result = []
    texts = viewer_texts()
    for v in VIEWERS:
        blocks = scheme_blocks(texts[v["class"]]) if v.get("scheme") else texts[v["class"]][0]
        pages = v.get("pages", 1)
        timeline = []
        if v.get("scheme"):
            timeline.append({"art": ART_PREFIX + "p20-kinds-of-digestion.svg", "at": [0, 0]})
        for art, frames in v.get("art", []):
            e = {"art": ART_PREFIX + art, "at": [0, 0]}
            if frames and pages > 1:
                e = {"frames": frames, **e}
            timeline.append(e)
        names = []
        for b in blocks:
            # An artwork text is no text block: it takes no instance name.
            if viewer_labels.is_artwork(b["entry"]) or viewer_labels.is_page_indicator(b["entry"]):
                name = f"art{len(names)}"
            else:
                name = f"__id{serial}_"
                serial += 1
            names.append(name)
            timeline.append(element(name, b, pages if pages > 1 else 0))
        h = v["size"][1]
        timeline.append({"child": "P_Pic", "class": "PicPrevB_110", "at": [ARROW_X, h - ARROW_BOTTOM]})
        timeline.append({"child": "N_Pic", "class": "PicNextB_111",
                         "at": [ARROW_X + ARROW_W + ARROW_GAP, h - ARROW_BOTTOM]})
        record = {
            "class": v["class"], "type": "clip", "behaviour": "PictureViewer",
            "params": {"pages": pages, "form": "twoEnded" if pages > 1 else "singlePage", "size": v["size"]},
            "frames": pages, "typefaces": ["Font_5"], "timeline": timeline,
        }
        result.append((v, record, names, texts[v["class"]]))
    assert serial == 240, serial
    return result


def dump_record(record):
    """One element per line, so a diff shows which block moved."""
    head = {k: record[k] for k in record if k != "timeline"}
    text = json.dumps(head, ensure_ascii=False)[:-1]
    lines = ",\n    ".join(json.dumps(e, ensure_ascii=False) for e in record["timeline"])
    return '{"classes": [\n  ' + text + ', "timeline": [\n    ' + lines + "\n  ]}\n]}\n"


def write_places(built):
    lines = [{"frames": [v["page"], v["page"]], "child": "V", "class": v["class"], "at": v["place"]}
             for v, _, _, _ in built]
    lines.sort(key=lambda e: (e["frames"][0], e["child"]))
    with open(f"{VIEWERS_DIR}/places-pages19-35.json", "w", encoding="utf-8") as f:
        f.write('{"timeline": [\n  ' + ",\n  ".join(json.dumps(e, ensure_ascii=False) for e in lines) + "\n]}\n")


def write(built):
    for v, record, names, texts in built:
        with open(f"{VIEWERS_DIR}/p{v['page']:02d}.json", "w", encoding="utf-8") as f:
            f.write(dump_record(record))
        if v.get("scheme"):
            # The names follow the scheme's order, the title (None there) included.
            sizes = {e["block"]["name"]: tuple(e["block"]["box"]) for e in record["timeline"] if "block" in e}
            with open(f"{ART_DIR}/p20-kinds-of-digestion.svg", "w", encoding="utf-8") as f:
                f.write(scheme_svg(sizes, names, texts))
    write_places(built)


def main():
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    write(build())
    M.close()


if __name__ == "__main__":
    main()
