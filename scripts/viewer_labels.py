"""The texts of the picture viewers, as both viewer generators read them from
content/summary/viewers/labels.json, and the timeline element each label becomes.

    import viewer_labels
    doc = viewer_labels.load()                       # checked: a bad field stops the run
    e = viewer_labels.element(block, at, t)          # a text block, or an artwork text

The file is read strictly, as the lesson's own content reader reads records: a key no
text takes, a value of the wrong type, a label whose leader has no target, or an
artwork text that is not a label stops the generator with one line naming the file,
the viewer, the text (counted from 1) and the field.

A text {"pages": "{page} من {pages}", ...} is the page indicator of a viewer of several
pages, standing beside its arrows on every page: a page text (its numbers written for
each page when the lesson is loaded), which the keyboard's focus reads with the arrows.

A label with "artwork": true is an artwork text: it is drawn by the same text engine
with the same faces, and its label is checked as a block's is, but it is not one of
the lesson's text blocks (it gets no instance name), so a viewer can name more parts
than its text blocks."""
import json
import os
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEXTS = os.path.join(REPO, "content", "summary", "viewers", "labels.json")
SHOWN = "content/summary/viewers/labels.json"

# Every key a text takes, and what its value must be.
NUMBER = (int, float)
KEYS = {
    "title": (str, list), "heading": (str, list), "label": (str, list), "pages": str, "text": str, "scheme": str,
    "left": NUMBER, "right": NUMBER, "center": NUMBER, "middle": NUMBER, "top": NUMBER,
    "target": str, "point": list, "from": str, "size": NUMBER, "color": str, "weight": str,
    "frames": list, "box": list, "artwork": bool,
}
VIEWER_KEYS = {"class", "texts", "links"}
SIDES = ("start", "end", "top", "bottom")


def fail(where, field, message):
    sys.exit(f"{SHOWN}: {where}: {field}: {message}")


def is_pair(v):
    return (isinstance(v, list) and len(v) == 2
            and all(isinstance(n, NUMBER) and not isinstance(n, bool) for n in v))


def check_text(t, where):
    if not isinstance(t, dict):
        fail(where, "(text)", "a text is an object")
    for key, value in t.items():
        if key not in KEYS:
            fail(where, key, "unknown field of a viewer text")
        kind = KEYS[key]
        # bool is an int in Python: a number field must not take true or false.
        if not isinstance(value, kind) or (kind is NUMBER and isinstance(value, bool)):
            fail(where, key, f"wrong type {type(value).__name__}")
    if "target" in t and not is_pair(t.get("point")):
        fail(where, "point", "a label with a target needs the point its leader ends at, [x, y]")
    if "point" in t and "target" not in t:
        fail(where, "target", "a leader's point needs the id of the part it names")
    if "from" in t and t["from"] not in SIDES:
        fail(where, "from", f"expected one of {', '.join(SIDES)}")
    if "pages" in t:
        if "{page}" not in t["pages"] or "{pages}" not in t["pages"]:
            fail(where, "pages", "a page indicator writes {page} and {pages}")
        if "target" in t or "artwork" in t or "frames" in t:
            fail(where, "pages", "a page indicator stands on every page of its viewer and names no part")
    if "artwork" in t:
        if "label" not in t:
            fail(where, "artwork", "only a label is drawn as an artwork text")
        if "target" not in t:
            fail(where, "artwork", "an artwork text is a label: it needs a target and a point")
        if "box" in t:
            fail(where, "box", "an artwork text is a point text, without a box")


def load():
    """labels.json, every text checked."""
    with open(TEXTS, encoding="utf-8") as f:
        doc = json.load(f)
    if not isinstance(doc, dict) or set(doc) != {"viewers"} or not isinstance(doc["viewers"], list):
        fail("(file)", "viewers", 'the file is {"viewers": [...]}')
    for i, v in enumerate(doc["viewers"]):
        if not isinstance(v, dict):
            fail(f"viewer {i + 1}", "(viewer)", "a viewer is an object")
        for key in v:
            if key not in VIEWER_KEYS:
                fail(v.get("class", f"viewer {i + 1}"), key, "unknown field of a viewer")
        if not isinstance(v.get("class"), str) or not isinstance(v.get("texts"), list):
            fail(f"viewer {i + 1}", "class", "a viewer has its class and its texts")
        for k, t in enumerate(v["texts"]):
            check_text(t, f"{v['class']} text {k + 1}")
    return doc


# The name of a viewer's page indicator, the one the lesson's keyboard focus reads
# beside the viewer's arrows (kViewerPageIndicator in src/summary/picture_viewer.h).
PAGE_INDICATOR = "viewerPage"


def is_artwork(t):
    return t.get("artwork", False)


def is_page_indicator(t):
    return "pages" in t


def page_texts(text, pages):
    """The texts a page indicator shows, one for each page, as the lesson writes them."""
    digits = str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩")
    return [text.replace("{pages}", str(pages).translate(digits)).replace("{page}", str(p).translate(digits))
            for p in range(1, pages + 1)]


def element(block, at, t, frames=None):
    """The timeline element of one text: its frames (on a viewer of several pages),
    the text block (or, for an artwork text, the same block without its instance name,
    as an artText), where it stands, and the part it names."""
    e = {}
    if frames:
        e["frames"] = frames
    if is_artwork(t):
        e["artText"] = {k: v for k, v in block.items() if k != "name"}
    elif is_page_indicator(t):
        e["name"] = PAGE_INDICATOR
        e["pageText"] = dict(block, name=PAGE_INDICATOR)
    else:
        e["block"] = block
    e["at"] = at
    if "target" in t:
        e["label"] = {"target": t["target"], "point": list(t["point"])}
        if "from" in t:
            e["label"]["from"] = t["from"]
    return e
