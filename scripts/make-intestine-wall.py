#!/usr/bin/env python3
"""Writes the cross-section of the small intestine's wall shown on the second page of the
small-intestine viewer, lumen at the top, the layers from the inside out: the mucosa (its
villi, and between their bases the intestinal glands sunk into it), the submucosa with its
blood and lymph vessels and nerves, the circular and the longitudinal muscle layers and the serosa.
The block of wall fills the left of the viewer; its labels stand in a column on the right
(content/summary/viewers/labels.json), so every layer is drawn to reach that column.

Run from the repository root: scripts/make-intestine-wall.py
"""

OUT = "content/summary/viewers/art/p27-intestine-wall.svg"

LEFT, RIGHT = 20, 296          # the block of wall drawn
LUMEN = 36                     # top of the lumen shown above the villi
TIP, BASE = 74, 236            # villus tips and bases
MUCOSA, SUBMUCOSA, CIRCULAR, LONGITUDINAL, SEROSA = 300, 392, 458, 500, 510
VILLI, GAP = 6, 14             # villi drawn, and the gap between two (a gland opens in each)
GLAND_W, GLAND_BOTTOM = 9, 290


def villus(x, w):
    """One villus: epithelium outline, an arteriole up one side and a venule down the other
    joined by a capillary loop at the tip, and the lacteal in the middle."""
    c, r = x + w / 2, w / 2
    body = f'M{x:g} {BASE} L{x:g} {TIP + r:g} A{r:g} {r:g} 0 0 1 {x + w:g} {TIP + r:g} L{x + w:g} {BASE} Z'
    core = (f'M{x + 5:g} {BASE} L{x + 5:g} {TIP + r:g} A{r - 5:g} {r - 5:g} 0 0 1 {x + w - 5:g} {TIP + r:g} '
            f'L{x + w - 5:g} {BASE} Z')
    loop = (f'M{x + 8:g} {BASE + 4} L{x + 8:g} {TIP + r:g} A{r - 8:g} {r - 8:g} 0 0 1 {x + w - 8:g} {TIP + r:g} '
            f'L{x + w - 8:g} {BASE + 4}')
    lacteal = (f'M{c - 2.5:g} {BASE + 10} L{c - 2.5:g} {TIP + r + 6:g} A2.5 2.5 0 0 1 {c + 2.5:g} {TIP + r + 6:g} '
               f'L{c + 2.5:g} {BASE + 10} Z')
    return (f'<path d="{body}" fill="#f3bda8" stroke="#b86e58" stroke-width="1.4"/>'
            f'<path d="{core}" fill="#fff1e8"/>'
            f'<path d="{loop}" fill="none" stroke="url(#blood)" stroke-width="2.2"/>'
            f'<path d="{lacteal}" fill="#fff6cc" stroke="#c9a12e" stroke-width="1.2"/>')


def gland(cx):
    """One intestinal gland: a tube of secreting cells sunk from the surface between two villi
    into the mucosa, its narrow lumen open to the gut's."""
    x0, x1, r = cx - GLAND_W / 2, cx + GLAND_W / 2, GLAND_W / 2
    tube = f'M{x0:g} {BASE - 2} L{x0:g} {GLAND_BOTTOM - r:g} A{r:g} {r:g} 0 0 0 {x1:g} {GLAND_BOTTOM - r:g} L{x1:g} {BASE - 2}'
    return (f'<path d="{tube}" fill="#e79f88" stroke="#a95a45" stroke-width="1.2"/>'
            f'<path d="M{cx:g} {BASE - 2} L{cx:g} {GLAND_BOTTOM - 4}" stroke="#fff1e8" stroke-width="1.6"/>')


def main():
    w = (RIGHT - LEFT - (VILLI + 1) * GAP) / VILLI
    xs = [round(LEFT + GAP + i * (w + GAP), 2) for i in range(VILLI)]
    villi = ''.join(villus(x, round(w, 2)) for x in xs)
    # A gland opens in every gap between two villi, and one at the cut edge on the right.
    glands = ''.join(gland(round(x - GAP / 2, 2)) for x in xs) + gland(RIGHT - GAP / 2)
    # Submucosa: arterioles (red) beside venules (blue), lymph vessels (yellow) and nerves cut
    # across (bundles of fibres in a sheath), in three rows.
    blood, lymph, nerves = [], [], []
    for cx in (48, 128, 208, 262):
        blood.append(f'<circle cx="{cx}" cy="322" r="6" fill="#d63a34" stroke="#8e211c" stroke-width="1.2"/>')
        blood.append(f'<circle cx="{cx + 17}" cy="326" r="8" fill="#3a62c8" stroke="#203d86" stroke-width="1.2"/>')
    for cx in (88, 168, 278):
        lymph.append(f'<circle cx="{cx}" cy="352" r="6.5" fill="#fff6cc" stroke="#c9a12e" stroke-width="1.4"/>')
    for cx in (54, 204, 276):
        nerves.append(f'<ellipse cx="{cx}" cy="377" rx="10" ry="6.5" fill="#efe6c2" stroke="#8a7a3c" stroke-width="1.3"/>'
                      + ''.join(f'<circle cx="{cx + dx}" cy="{377 + dy}" r="2" fill="#d2c07a"/>'
                                for dx, dy in ((-5, -1), (0, 2), (5, -1), (0, -3))))
    # A cross-section of the gut: the circular fibres run along the cut, the longitudinal ones are cut across.
    circular = ''.join(f'<path d="M{LEFT + 4} {y} L{RIGHT - 4} {y}"/>' for y in range(SUBMUCOSA + 8, CIRCULAR - 3, 8))
    longitudinal = ''.join(f'<circle cx="{x}" cy="{y}" r="2.6"/>'
                           for k, y in enumerate((CIRCULAR + 10, CIRCULAR + 21, CIRCULAR + 32))
                           for x in range(LEFT + 7 + (k % 2) * 6, RIGHT - 4, 12))
    svg = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by scripts/make-intestine-wall.py: edit that script and run scripts/regen.sh, not this file. -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="480" height="600" viewBox="0 0 480 600">
  <!-- Section of the wall of the small intestine, lumen at the top: the mucosa with its villi and,
       between their bases, the intestinal glands; the submucosa with arterioles (red), venules (blue),
       lymph vessels (yellow) and nerves; the circular muscle (its fibres along the cut), the longitudinal
       muscle (its fibres cut across) and the serosa. Written by scripts/make-intestine-wall.py. -->
  <defs>
    <linearGradient id="blood" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#d63a34"/><stop offset="1" stop-color="#3a62c8"/>
    </linearGradient>
  </defs>
  <rect id="lumen" x="{LEFT}" y="{LUMEN}" width="{RIGHT - LEFT}" height="{BASE - LUMEN}" fill="none"/>
  <g id="mucosa">
    <rect x="{LEFT}" y="{BASE - 4}" width="{RIGHT - LEFT}" height="{MUCOSA - BASE + 4}" fill="#f3bda8" stroke="#b86e58" stroke-width="1.4"/>
    <g id="villi">{villi}</g>
    <g id="intestinal-glands">{glands}</g>
  </g>
  <rect id="submucosa" x="{LEFT}" y="{MUCOSA}" width="{RIGHT - LEFT}" height="{SUBMUCOSA - MUCOSA}" fill="#fbe6d8" stroke="#c99a80" stroke-width="1.4"/>
  <g id="blood-vessels">{''.join(blood)}</g>
  <g id="lymph-vessels">{''.join(lymph)}</g>
  <g id="nerves">{''.join(nerves)}</g>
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
