#!/usr/bin/env python3
"""The viewer generators' strict reading of content/summary/viewers/labels.json
(scripts/viewer_labels.py): each bad file of the table below stops the run with one
line naming the file, the viewer, the text and the field, and the good file passes.
Each case is the small good file with one fault put in."""
import copy
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import viewer_labels  # noqa: E402


def good():
    return {"viewers": [{"class": "Pictuer03_51", "texts": [
        {"title": "قطاع فى ورقة", "center": 240, "middle": 24, "size": 24},
        {"label": "البشرة العليا", "right": 470, "middle": 80, "target": "upper-epidermis", "point": [300, 80]},
        {"label": "الكيوتين", "left": 10, "middle": 60, "target": "cuticle", "point": [120, 62],
         "from": "end", "artwork": True},
    ]}]}


def text(doc, k):
    return doc["viewers"][0]["texts"][k]


def put(path, value):
    def change(doc):
        *keys, last = path
        at = doc
        for key in keys:
            at = at[key]
        at[last] = value
    return change


def drop(k, key):
    def change(doc):
        del text(doc, k)[key]
    return change


# name, how the good file is broken, what the one line says (after the file's name)
CASES = [
    ("UnknownFieldOfAText", put(["viewers", 0, "texts", 1, "colour"], "#000000"),
     "Pictuer03_51 text 2: colour: unknown field of a viewer text"),
    ("NumberGivenAsText", put(["viewers", 0, "texts", 1, "middle"], "80"),
     "Pictuer03_51 text 2: middle: wrong type str"),
    ("NumberGivenAsTrue", put(["viewers", 0, "texts", 0, "size"], True),
     "Pictuer03_51 text 1: size: wrong type bool"),
    ("ArtworkFlagAsText", put(["viewers", 0, "texts", 2, "artwork"], "yes"),
     "Pictuer03_51 text 3: artwork: wrong type str"),
    ("TargetWithoutItsPoint", drop(1, "point"),
     "Pictuer03_51 text 2: point: a label with a target needs the point its leader ends at, [x, y]"),
    ("PointOfOneNumber", put(["viewers", 0, "texts", 1, "point"], [300]),
     "Pictuer03_51 text 2: point: a label with a target needs the point its leader ends at, [x, y]"),
    ("PointWithoutItsTarget", drop(1, "target"),
     "Pictuer03_51 text 2: target: a leader's point needs the id of the part it names"),
    ("LeaderFromAMisspeltSide", put(["viewers", 0, "texts", 2, "from"], "left"),
     "Pictuer03_51 text 3: from: expected one of start, end, top, bottom"),
    ("ArtworkTextWithoutItsWords", drop(2, "label"),
     "Pictuer03_51 text 3: artwork: only a label is drawn as an artwork text"),
    ("ArtworkLabelWithoutTarget",
     lambda doc: [text(doc, 2).pop(k) for k in ("target", "point")],
     "Pictuer03_51 text 3: artwork: an artwork text is a label: it needs a target and a point"),
    ("ArtworkLabelWithABox", put(["viewers", 0, "texts", 2, "box"], [80, 30]),
     "Pictuer03_51 text 3: box: an artwork text is a point text, without a box"),
    ("PageIndicatorWithoutItsNumbers",
     lambda doc: doc["viewers"][0]["texts"].append({"pages": "صفحة", "center": 60, "middle": 580}),
     "Pictuer03_51 text 4: pages: a page indicator writes {page} and {pages}"),
    ("PageIndicatorNamingAPart",
     lambda doc: doc["viewers"][0]["texts"].append(
         {"pages": "{page} من {pages}", "center": 60, "middle": 580, "target": "cuticle", "point": [1, 1]}),
     "Pictuer03_51 text 4: pages: a page indicator stands on every page of its viewer and names no part"),
    ("TextNotAnObject", lambda doc: doc["viewers"][0]["texts"].append("الخشب"),
     "Pictuer03_51 text 4: (text): a text is an object"),
    ("UnknownFieldOfAViewer", put(["viewers", 0, "notes"], "..."),
     "Pictuer03_51: notes: unknown field of a viewer"),
    ("ViewerWithoutItsClass", lambda doc: doc["viewers"][0].pop("class"),
     "viewer 1: class: a viewer has its class and its texts"),
    ("FileWithAnotherTopLevel", lambda doc: doc.update({"version": 2}),
     '(file): viewers: the file is {"viewers": [...]}'),
]


class StrictReading(unittest.TestCase):
    def load(self, doc):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "labels.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(doc, f, ensure_ascii=False)
            saved = viewer_labels.TEXTS
            viewer_labels.TEXTS = path
            try:
                return viewer_labels.load()
            finally:
                viewer_labels.TEXTS = saved

    def test_the_good_file_passes(self):
        self.assertEqual(self.load(good()), good())

    def test_each_bad_file_is_refused_with_its_message(self):
        for name, change, message in CASES:
            with self.subTest(name):
                doc = copy.deepcopy(good())
                change(doc)
                with self.assertRaises(SystemExit) as stopped:
                    self.load(doc)
                self.assertEqual(str(stopped.exception.code), f"{viewer_labels.SHOWN}: {message}")

    def test_the_lessons_own_file_passes(self):
        doc = viewer_labels.load()
        self.assertGreaterEqual(len(doc["viewers"]), 24)


if __name__ == "__main__":
    unittest.main()
