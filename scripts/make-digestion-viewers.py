#!/usr/bin/env python3
"""Writes the picture viewers of the digestion pages of the summary (pages 19 to 35):
their class records content/summary/viewers/pNN.json, their lines in
content/summary/viewers/places.json, and the artwork of the page-20 scheme, whose boxes
are drawn around its words.

Every label is placed by one edge of its box (a label standing right of its part by its
left edge, one standing left of it by its right edge), so the records need each point
block's width as our typefaces measure it. The widths are kept in the records: a run
without --measure keeps the boxes already written (or estimates new ones); a run with
--measure builds the lesson with the blocks stacked in a column, lays every block out in
it and writes the records with the measured boxes:

    scripts/make-digestion-viewers.py                       # estimate / keep boxes
    scripts/make-digestion-viewers.py --measure build       # build, lay out, write boxes
    cmake --build build                                     # embed the measured records

Run from the repository root.
"""

import json
import math
import os
import subprocess
import sys

VIEWERS_DIR = "content/summary/viewers"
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
    kinds = [k for k in ("title", "label") if k in t]
    if len(anchors) != 1 or "top" not in t or len(kinds) != 1:
        sys.exit(f"{TEXTS}: {where}: a text is a title or a label, and stands by one of left, right, "
                 f"center and by its top")
    b = {"text": t[kinds[0]], "anchor": (ANCHORS[anchors[0]], t[anchors[0]], t["top"]), "label": None}
    if "target" in t:
        b["label"] = (t["target"], t["point"], t["from"]) if "from" in t else (t["target"], t["point"])
    if kinds[0] == "title":
        b["title"] = True
    for key in ("size", "color", "frames"):
        if key in t:
            b[key] = t[key]
    if "box" in t:
        b["paragraphBox"] = t["box"]
    return b


def viewer_texts():
    """class -> (blocks, scheme items, scheme links) from TEXTS."""
    doc = json.load(open(TEXTS, encoding="utf-8"))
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
        "class": "Pictuer20_83", "page": 20, "place": [30, 160], "size": [964, 508],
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

# -- blocks ------------------------------------------------------------------------------

def estimate_width(text, size):
    return 2 + 0.42 * size * len(text) + 2


def run(text, size, color, title):
    r = {"style": "pictureTitle" if title else "pictureLabel", "text": text}
    if size != 24 and title:
        r["size"] = size
    if size != 20 and not title:
        r["size"] = size
    if color and color != "#000000":
        r["color"] = color
    return r


def make_block(name, b, boxes):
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
        w, h = boxes.get(name) or (estimate_width(max(texts, key=len), size),
                                     2 + 0.892 * size + 1.2792 * size * (len(texts) - 1) + 2)
        block.update({"box": [w, h], "kind": "point", "lineBreak": "explicit"})
    block.update({"verticalAlign": "top", "columnCount": "1", "paragraphs": paragraphs})
    return block


def anchored(anchor, w):
    side, x, y = anchor
    left = x if side == "l" else x - w if side == "r" else x - w / 2
    return [round(left, 2), y]


def element(name, b, boxes, frames, stacked_at=None):
    block = make_block(name, b, boxes)
    e = {}
    if frames:
        e["frames"] = b.get("frames", [1, frames])
    e["block"] = block
    e["at"] = stacked_at if stacked_at else anchored(b["anchor"], block["box"][0])
    if b["label"] and not stacked_at:
        target, point = b["label"][0], b["label"][1]
        e["label"] = {"target": target, "point": point}
        if len(b["label"]) > 2:
            e["label"]["from"] = b["label"][2]
    return e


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
        out.append({"text": text, "anchor": ("c", cx, round(cy - h / 2, 2)), "label": None, "size": size,
                    "color": GREY})
    return out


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

    def frame(i):
        x0, y0, x1, y1 = extent(i)
        return x0 - 12, y0 - 4, x1 + 12, y1 + 4

    for i, item in enumerate(scheme):
        if item is None or item[3] == "word":
            continue
        x0, y0, x1, y1 = frame(i)
        fill, stroke = ("#fde8c8", "#c0803a") if item[3] == "root" else ("#eef6ec", "#5f9f6e")
        rects.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" rx="9" '
                     f'fill="{fill}" stroke="{stroke}" stroke-width="1.8"/>')

    def arrow_to(x, y):
        return f'<path d="M{x - 5:.1f} {y - 8:.1f} L{x:.1f} {y:.1f} L{x + 5:.1f} {y - 8:.1f} Z"/>'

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

    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="964" height="508" viewBox="0 0 964 508">\n'
        '  <!-- The kinds of digestion as a scheme: digestion is mechanical (teeth and the muscles of the\n'
        '       gut wall break food up and mix it with the digestive juices) and chemical (enzymes break\n'
        '       complex food down into simple substances that can be absorbed). The words are text blocks\n'
        '       of the viewer; written by scripts/make-digestion-viewers.py from their measured boxes. -->\n'
        f'  <g fill="none" stroke="#6b7b70" stroke-width="1.8">\n    <path d="{" ".join(lines)}"/>\n  </g>\n'
        f'  <g fill="#6b7b70">{"".join(heads)}</g>\n'
        f'  <g>{"".join(rects)}</g>\n'
        '</svg>\n')


# -- measuring ---------------------------------------------------------------------------

def measure(lesson, viewers_elements):
    """Lays every block out in the built lesson; returns name -> (w, h) as measured."""
    script = ["tick 45", "click s", "tick 2"]
    page = 1
    wanted = []
    for v, elements in viewers_elements:
        while page < v["page"]:
            script += ["press summary/N", "release summary/N", "tick 1"]
            page += 1
        # The second page's blocks are laid out while the viewer shows it.
        for frame in range(1, v.get("pages", 1) + 1):
            if frame == 2:
                script += ["press summary/V/N_Pic", "release summary/V/N_Pic", "tick 1"]
            for e in elements:
                first, last = e.get("frames", [1, 1])
                if "block" in e and first <= frame <= last:
                    script.append(f"layout summary/V/{e['block']['name']}")
                    wanted.append(e["block"]["name"])
        if v.get("pages", 1) == 2:
            script += ["press summary/V/P_Pic", "release summary/V/P_Pic", "tick 1"]
    out = subprocess.run([lesson, "--headless", "--script", "-"], input="\n".join(script) + "\n",
                         capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"measuring failed: {out.stderr.strip()}")
    sizes = {}
    for line in out.stdout.splitlines():
        if not line.startswith("{") or '"path"' not in line:
            continue
        j = json.loads(line)
        name = j["path"].rsplit("/", 1)[1]
        w, h = j["box"]
        sizes[name] = (math.ceil(w * 20 - 1e-6) / 20, math.ceil(h * 20 - 1e-6) / 20)
    missing = [n for n in wanted if n not in sizes]
    if missing:
        sys.exit(f"measuring failed: no layout for {missing}")
    return sizes


# -- writing -----------------------------------------------------------------------------

def known_boxes():
    boxes = {}
    for v in VIEWERS:
        path = f"{VIEWERS_DIR}/p{v['page']:02d}.json"
        if not os.path.exists(path):
            continue
        for c in json.load(open(path, encoding="utf-8"))["classes"]:
            for e in c["timeline"]:
                if "block" in e:
                    boxes[e["block"]["name"]] = tuple(e["block"]["box"])
    return boxes


def build(boxes, stacked=False):
    """The records; `stacked` puts every block in a column at the left of its viewer, without
    labels, so that a build for measuring passes the layout checks whatever the widths."""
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
        y = 0
        for b in blocks:
            name = f"__id{serial}_"
            serial += 1
            names.append(name)
            timeline.append(element(name, b, boxes, pages if pages > 1 else 0, [0, y] if stacked else None))
            # a line of the block at its own size, and a little space, so no two touch
            y += 60 if "paragraphBox" in b else math.ceil(1.2 * b.get("size", 20) + 4)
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
    path = f"{VIEWERS_DIR}/places.json"
    doc = json.load(open(path, encoding="utf-8"))
    mine = {v["class"] for v, _, _, _ in built}
    kept = [e for e in doc["timeline"] if e.get("class") not in mine]
    for v, _, _, _ in built:
        kept.append({"frames": [v["page"], v["page"]], "child": "V", "class": v["class"], "at": v["place"]})
    kept.sort(key=lambda e: (e["frames"][0], e["child"]))
    lines = ",\n  ".join(json.dumps(e, ensure_ascii=False) for e in kept)
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"timeline": [\n  ' + lines + "\n]}\n")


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
    boxes = known_boxes()
    if len(sys.argv) == 3 and sys.argv[1] == "--measure":
        # Build the lesson with the blocks stacked, lay them out, then write the real records.
        build_dir = sys.argv[2]
        built = build(boxes, stacked=True)
        write(built)
        subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "lesson"], check=True,
                       stdout=subprocess.DEVNULL)
        boxes.update(measure(os.path.join(build_dir, "lesson"), [(v, r["timeline"]) for v, r, _, _ in built]))
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    built = build(boxes)
    write(built)


if __name__ == "__main__":
    main()
