#!/usr/bin/env python3
"""Writes the cross-section of the small intestine's wall shown on the second page of the
small-intestine viewer: a row of villi over the mucosa, the submucosa with its blood and
lymph vessels, the circular and the longitudinal muscle layers and the serosa.

Run from the repository root: scripts/make-intestine-wall.py
"""

OUT = "content/summary/viewers/art/p27-intestine-wall.svg"

LEFT, RIGHT = 40, 440          # the block of wall drawn
TIP, BASE = 78, 236            # villus tips and bases (lumen above)
MUCOSA, SUBMUCOSA, CIRCULAR, LONGITUDINAL, SEROSA = 262, 344, 410, 446, 456


def villus(x, w):
    """One villus: epithelium outline, an arteriole up one side and a venule down the other
    joined by a capillary loop at the tip, and the lacteal in the middle."""
    c, r = x + w / 2, w / 2
    body = (f'M{x} {BASE} L{x} {TIP + r} A{r} {r} 0 0 1 {x + w} {TIP + r} L{x + w} {BASE} Z')
    core = (f'M{x + 5} {BASE} L{x + 5} {TIP + r} A{r - 5} {r - 5} 0 0 1 {x + w - 5} {TIP + r} L{x + w - 5} {BASE} Z')
    loop = (f'M{x + 8} {BASE + 4} L{x + 8} {TIP + r} A{r - 8} {r - 8} 0 0 1 {x + w - 8} {TIP + r} L{x + w - 8} {BASE + 4}')
    lacteal = f'M{c - 2.5} {BASE + 14} L{c - 2.5} {TIP + r + 4} A2.5 2.5 0 0 1 {c + 2.5} {TIP + r + 4} L{c + 2.5} {BASE + 14} Z'
    return (f'<path d="{body}" fill="#f3bda8" stroke="#b86e58" stroke-width="1.4"/>'
            f'<path d="{core}" fill="#fff1e8"/>'
            f'<path d="{loop}" fill="none" stroke="url(#blood)" stroke-width="2.2"/>'
            f'<path d="{lacteal}" fill="#fff6cc" stroke="#c9a12e" stroke-width="1.2"/>')


def main():
    n, gap = 9, 10
    w = (RIGHT - LEFT - (n + 1) * gap) / n
    parts = []
    for i in range(n):
        parts.append(villus(round(LEFT + gap + i * (w + gap), 2), round(w, 2)))
    vessels = []
    for i, cx in enumerate(range(80, 430, 70)):
        vessels.append(f'<circle cx="{cx}" cy="{SUBMUCOSA - 42}" r="7" fill="#d63a34" stroke="#8e211c" stroke-width="1.2"/>')
        vessels.append(f'<circle cx="{cx + 20}" cy="{SUBMUCOSA - 38}" r="9" fill="#3a62c8" stroke="#203d86" stroke-width="1.2"/>')
        if i % 2 == 0:
            vessels.append(f'<circle cx="{cx + 44}" cy="{SUBMUCOSA - 30}" r="6" fill="#fff6cc" stroke="#c9a12e" stroke-width="1.2"/>')
    # A cross-section of the gut: the circular fibres run along the cut, the longitudinal ones are cut across.
    circular = ''.join(f'<path d="M{LEFT + 4} {y} L{RIGHT - 4} {y}"/>' for y in range(SUBMUCOSA + 8, CIRCULAR - 4, 9))
    longitudinal = ''.join(f'<circle cx="{x}" cy="{y}" r="2.6"/>'
                           for y in (CIRCULAR + 10, CIRCULAR + 26) for x in range(LEFT + 8 + (y % 2) * 6, RIGHT - 4, 12))
    svg = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by scripts/make-intestine-wall.py: edit that script and run scripts/regen.sh, not this file. -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="480" height="600" viewBox="0 0 480 600">
  <!-- Section of the wall of the small intestine, lumen at the top: villi over the mucosa,
       submucosa with arterioles (red), venules (blue) and lymph vessels (yellow), the circular
       muscle (its fibres along the cut), the longitudinal muscle (its fibres cut across) and the serosa.
       Written by scripts/make-intestine-wall.py. -->
  <defs>
    <linearGradient id="blood" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#d63a34"/><stop offset="1" stop-color="#3a62c8"/>
    </linearGradient>
  </defs>
  <rect x="{LEFT}" y="{BASE - 4}" width="{RIGHT - LEFT}" height="{MUCOSA - BASE + 4}" fill="#f3bda8" stroke="#b86e58" stroke-width="1.4"/>
  <g id="villi">{''.join(parts)}</g>
  <rect id="submucosa" x="{LEFT}" y="{MUCOSA}" width="{RIGHT - LEFT}" height="{SUBMUCOSA - MUCOSA}" fill="#fbe6d8" stroke="#c99a80" stroke-width="1.4"/>
  <g id="submucosa-vessels">{''.join(vessels)}</g>
  <rect id="circular-muscle" x="{LEFT}" y="{SUBMUCOSA}" width="{RIGHT - LEFT}" height="{CIRCULAR - SUBMUCOSA}" fill="#d9736a" stroke="#9c3f36" stroke-width="1.4"/>
  <g stroke="#b4534a" stroke-width="1.4">{circular}</g>
  <rect id="longitudinal-muscle" x="{LEFT}" y="{CIRCULAR}" width="{RIGHT - LEFT}" height="{LONGITUDINAL - CIRCULAR}" fill="#c65f57" stroke="#9c3f36" stroke-width="1.4"/>
  <g fill="#e39a92">{longitudinal}</g>
  <rect id="serosa" x="{LEFT}" y="{LONGITUDINAL}" width="{RIGHT - LEFT}" height="{SEROSA - LONGITUDINAL}" fill="#f6efe6" stroke="#b8a48e" stroke-width="1.4"/>
</svg>
'''
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
