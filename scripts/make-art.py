#!/usr/bin/env python3
"""Writes the button faces of the lesson (main-menu plaques, small command buttons,
Next and Previous, the picture viewers' small arrows) and the sun's ray ring of the title as
SVG files under content/shell/art/ and content/summary/viewers/art/.

Every button comes in three faces drawn from one shape: "up" at rest, "over" lighter
and raised (a deeper shadow), "down" darker and pressed (the face sits 2 px lower on
a shallow shadow). Run it from anywhere; it rewrites its files in place."""
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent / "content"
ART = ROOT / "shell" / "art"
VIEWER_ART = ROOT / "summary" / "viewers" / "art"

# Per face: shadow depth, face gradient top/bottom, rim colour, face drop (pressed).
FACES = {
    "up":   {"shadow": 3, "top": "#ffffff", "bottom": "#dcefe2", "rim": "#4f9f6c", "drop": 0, "gloss": 0.7},
    "over": {"shadow": 5, "top": "#ffffff", "bottom": "#f1fbf3", "rim": "#6cc18a", "drop": -1, "gloss": 0.9},
    "down": {"shadow": 1, "top": "#c9e6d2", "bottom": "#b3dbc0", "rim": "#2f7a4b", "drop": 2, "gloss": 0.25},
}

# Arrows, as paths in a 24 x 20 box; "left" points left (Next), "right" points right (Previous).
ARROWS = {
    "left": "M0 10 L11 0 L11 6 L24 6 L24 14 L11 14 L11 20 Z",
    "right": "M24 10 L13 0 L13 6 L0 6 L0 14 L13 14 L13 20 Z",
}


def svg(w, h, defs, body):
    """A standalone SVG document of w x h logical pixels."""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by scripts/make-art.py: edit that script and run scripts/regen.sh, not this file. -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
{defs}
  </defs>
{body}
</svg>
"""


def plaque(w, h, r, face, extra=""):
    f = FACES[face]
    d = f["drop"]
    return svg(w, h, f"""    <linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{f['top']}"/>
      <stop offset="1" stop-color="{f['bottom']}"/>
    </linearGradient>""", f"""  <rect x="2" y="{2 + f['shadow']}" width="{w - 4}" height="{h - 8}" rx="{r}" fill="#123d2c" opacity="0.22"/>
  <g transform="translate(0 {d})">
    <rect x="2" y="2" width="{w - 4}" height="{h - 8}" rx="{r}" fill="{f['rim']}"/>
    <rect x="4.5" y="4.5" width="{w - 9}" height="{h - 13}" rx="{r - 2.5}" fill="url(#face)"/>
    <rect x="{r * 0.6 + 4:.4g}" y="6.5" width="{w - 2 * (r * 0.6 + 4):.4g}" height="{(h - 13) * 0.32:.1f}" rx="{(h - 13) * 0.16:.1f}" fill="#ffffff" opacity="{f['gloss']}"/>{extra}
  </g>""")


def arrow(kind, x, y, face, scale=1):
    colour = {"up": "#2f7a4b", "over": "#3f9a62", "down": "#1f5a37"}[face]
    sc = "" if scale == 1 else f" scale({scale})"
    return (f'\n    <path transform="translate({x} {y}){sc}" d="{ARROWS[kind]}" fill="{colour}" '
            f'stroke="#ffffff" stroke-width="{1 / scale:g}" stroke-linejoin="round"/>')


def rays():
    """Twelve petal-shaped rays around (120, 120), long and short in turn, from r 70 outwards."""
    petals = []
    for i in range(12):
        tip = 120 - (112 if i % 2 == 0 else 98)
        w = 10 if i % 2 == 0 else 9          # half-width of the petal's control points
        petals.append(f'    <path transform="rotate({i * 30} 120 120)" d="M120 {tip} C{120 + w} {tip + 14} '
                      f'{120 + w} 46 120 50 C{120 - w} 46 {120 - w} {tip + 14} 120 {tip} Z"/>')
    return svg(240, 240, """    <radialGradient id="ray" cx="120" cy="120" r="112" gradientUnits="userSpaceOnUse">
      <stop offset="0.6" stop-color="#ffc847"/>
      <stop offset="1" stop-color="#ffe9a0"/>
    </radialGradient>""", f"""  <g fill="url(#ray)" opacity="0.9">
{chr(10).join(petals)}
  </g>""")


def main():
    (ART / "title-rays.svg").write_text(rays(), encoding="utf-8")
    for face in FACES:
        files = {
            f"menu-button-{face}.svg": plaque(200, 76, 30, face),
            f"small-button-{face}.svg": plaque(96, 40, 12, face),
            # The review link of an exercise page and the summary's way back to its question.
            f"wide-button-{face}.svg": plaque(240, 40, 12, face),
            # The contents' way to the glossary, whose label is longer than the small button's.
            f"mid-button-{face}.svg": plaque(128, 40, 12, face),
            f"next-button-{face}.svg": plaque(96, 40, 12, face, arrow("left", 9, 7.5, face)),
            f"prev-button-{face}.svg": plaque(96, 40, 12, face, arrow("right", 36, 7.5, face)),
        }
        for name, svg in files.items():
            (ART / name).write_text(svg, encoding="utf-8")
        # The picture viewers' own small arrows (40 x 32, the face 24 high), shared by every viewer.
        VIEWER_ART.mkdir(parents=True, exist_ok=True)
        small = {
            f"pic-next-{face}.svg": plaque(40, 32, 9, face, arrow("left", 11.5, 7.5, face, 0.7)),
            f"pic-prev-{face}.svg": plaque(40, 32, 9, face, arrow("right", 11.5, 7.5, face, 0.7)),
        }
        for name, svg in small.items():
            (VIEWER_ART / name).write_text(svg, encoding="utf-8")


if __name__ == "__main__":
    main()
