"""Style primitives every art module draws with, so the game's pictures share one look.

Shapes are drawn as coverage masks at SS times the final size and box-reduced, which gives
anti-aliased edges without any resampling filter's ringing. Nothing here reads the clock, the
environment or a random source without a fixed seed: the same code and the same Pillow and
FreeType give byte-identical files.

Conventions (assets/art/README.md says the same for artists):
- a picture is drawn at the size it is shown on the 1080x1920 canvas;
- corner radius is about 8% of a shape's short side (corner_radius);
- one soft drop shadow: offset (0, 6), blur 12 px (Gaussian sigma 6), black at 30%;
  a shadowed picture carries a transparent margin (SHADOW_PAD) so the shadow is not cut;
- words are never drawn: texts are Text components in the game.
"""

import json
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor for masks

# Palette (RGB hex). Keep in step with the README.
PALETTE = {
    "felt_dark": "#0F5132",
    "felt": "#14643F",
    "felt_light": "#1C7A4E",
    "ivory": "#FAF7F0",
    "card_edge": "#BDBAB2",
    "red": "#D62D3A",
    "black": "#1E1E24",
    "gold": "#F2C94C",
    "gold_dark": "#C99A22",
    "gold_light": "#FFE08A",
    "coral": "#E05A47",
    "coral_dark": "#C2432F",
    "blue": "#2D6CDF",
    "blue_dark": "#2153B3",
    "grey": "#9AA0A6",
    "grey_dark": "#6E747A",
    "white": "#FFFFFF",
    "ink": "#2A2C33",
    "panel": "#FFFDF8",
    "panel_edge": "#E4DED0",
    "night": "#0A3A24",
}

SHADOW_OFFSET = (0, 6)
SHADOW_SIGMA = 6  # "blur 12 px"
SHADOW_OPACITY = 0.30
# Transparent margin around a shadowed shape: left, top, right, bottom.
SHADOW_PAD = (16, 10, 16, 24)

DISABLED_ALPHA = 0.60

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_REGULAR = os.path.join(FONT_DIR, "DejaVuSans.ttf")
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")


# ---------------------------------------------------------------- colours

def rgb(name_or_hex):
    """(r, g, b) of a palette name or '#RRGGBB'."""
    h = PALETTE.get(name_or_hex, name_or_hex).lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgba(name_or_hex, alpha=1.0):
    return rgb(name_or_hex) + (int(round(alpha * 255)),)


def mix(a, b, t):
    """Colour between a and b (names, hex or tuples) at t in 0..1."""
    a = rgb(a) if isinstance(a, str) else a
    b = rgb(b) if isinstance(b, str) else b
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def corner_radius(w, h):
    return round(0.08 * min(w, h))


# ---------------------------------------------------------------- masks

def mask(w, h, draw_fn):
    """Coverage mask (mode L, w x h): draw_fn(draw, s) draws in white on a canvas s times larger,
    given coordinates in final pixels multiplied by s."""
    big = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(big), SS)
    return big.reduce(SS)


def rounded_mask(w, h, box=None, radius=None):
    """Rounded rectangle mask; box = (x0, y0, x1, y1) in pixels inside a w x h picture."""
    x0, y0, x1, y1 = box or (0, 0, w, h)
    r = corner_radius(x1 - x0, y1 - y0) if radius is None else radius
    return mask(w, h, lambda d, s: d.rounded_rectangle(
        (x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius=r * s, fill=255))


def ellipse_mask(w, h, box=None):
    x0, y0, x1, y1 = box or (0, 0, w, h)
    return mask(w, h, lambda d, s: d.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=255))


def ring_mask(w, h, cx, cy, outer, thickness, start=None, end=None):
    """A ring (or an arc of it, angles in degrees clockwise from 12 o'clock) of the given outer
    radius and thickness. Arc ends are round."""
    inner = outer - thickness

    def draw(d, s):
        if start is None:
            d.ellipse(((cx - outer) * s, (cy - outer) * s, (cx + outer) * s, (cy + outer) * s), fill=255)
            d.ellipse(((cx - inner) * s, (cy - inner) * s, (cx + inner) * s, (cy + inner) * s), fill=0)
            return
        pts = arc_points(cx * s, cy * s, outer * s, inner * s, start, end)
        d.polygon(pts, fill=255)
        mid = (outer + inner) / 2
        for a in (start, end):
            x, y = polar(cx, cy, mid, a)
            d.ellipse(((x - thickness / 2) * s, (y - thickness / 2) * s,
                       (x + thickness / 2) * s, (y + thickness / 2) * s), fill=255)
    return mask(w, h, draw)


def polygon_mask(w, h, points):
    return mask(w, h, lambda d, s: d.polygon([(x * s, y * s) for x, y in points], fill=255))


def polar(cx, cy, r, deg):
    """Point at angle deg, clockwise from 12 o'clock (screen coordinates, y down)."""
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc_points(cx, cy, outer, inner, start, end, steps=None):
    steps = steps or max(8, int(abs(end - start) / 2))
    out = [polar(cx, cy, outer, start + (end - start) * i / steps) for i in range(steps + 1)]
    inn = [polar(cx, cy, inner, end - (end - start) * i / steps) for i in range(steps + 1)]
    return out + inn


def star_points(cx, cy, outer, inner, points=5, rotation=0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        pts.append(polar(cx, cy, r, rotation + i * 180 / points))
    return pts


def star_mask(w, h, cx, cy, outer, inner_ratio=0.48, points=5, rotation=0, rounding=0):
    """A star; rounding (pixels) rounds its tips and notches by tracing the outline with a round pen
    around a star that much smaller."""
    o = outer - rounding
    pts = star_points(cx, cy, o, o * inner_ratio, points, rotation)

    def draw(d, s):
        big = [(x * s, y * s) for x, y in pts]
        d.polygon(big, fill=255)
        if rounding:
            d.line(big + big[:1], fill=255, width=int(2 * rounding * s), joint="curve")
            for x, y in big:
                d.ellipse((x - rounding * s, y - rounding * s, x + rounding * s, y + rounding * s), fill=255)
    return mask(w, h, draw)


def grow(m, px):
    """Dilate a mask by about px pixels, keeping soft edges."""
    if px <= 0:
        return m
    blurred = m.filter(ImageFilter.GaussianBlur(px / 2))
    return blurred.point(lambda v: min(255, v * 2))


def shrink(m, px):
    """Erode a mask by about px pixels."""
    inv = ImageChops.invert(m)
    return ImageChops.invert(grow(inv, px))


def subtract(a, b):
    return ImageChops.subtract(a, b)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def intersect(a, b):
    return ImageChops.multiply(a, b)


def scale_mask(m, factor):
    return m.point(lambda v: int(round(v * factor)))


# ---------------------------------------------------------------- pictures

def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def solid(w, h, colour, alpha=1.0):
    return Image.new("RGBA", (w, h), rgba(colour, alpha) if isinstance(colour, str) else colour + (int(alpha * 255),))


def vgradient(w, h, top, bottom, y0=0, y1=None):
    """Vertical gradient from top colour (at row y0) to bottom colour (at row y1)."""
    y1 = h if y1 is None else y1
    top = rgb(top) if isinstance(top, str) else top
    bottom = rgb(bottom) if isinstance(bottom, str) else bottom
    column = Image.new("RGBA", (1, h))
    span = max(1, y1 - y0 - 1)
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / span))
        column.putpixel((0, y), mix(top, bottom, t) + (255,))
    return column.resize((w, h), Image.NEAREST)


def radial_gradient(w, h, inner, outer, cx=None, cy=None, radius=None):
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    radius = radius or math.hypot(w, h) / 2
    inner = rgb(inner) if isinstance(inner, str) else inner
    outer = rgb(outer) if isinstance(outer, str) else outer
    # A distance ramp drawn once as concentric discs, then mapped to colours.
    ramp = Image.new("L", (w, h), 255)
    d = ImageDraw.Draw(ramp)
    steps = 128
    for i in range(steps, -1, -1):
        r = radius * i / steps
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=int(255 * i / steps))
    ramp = ramp.filter(ImageFilter.GaussianBlur(1))
    lut = [mix(inner, outer, v / 255) for v in range(256)]
    out = Image.merge("RGB", [ramp.point([lut[v][c] for v in range(256)]) for c in range(3)])
    return out.convert("RGBA")


def paint(m, fill):
    """A layer: fill (a colour name/hex/tuple or an RGBA picture) shown through mask m."""
    w, h = m.size
    if isinstance(fill, Image.Image):
        layer = fill.copy()
    elif isinstance(fill, str):
        layer = solid(w, h, fill)
    else:
        layer = Image.new("RGBA", (w, h), tuple(fill[:3]) + (255,))
    alpha = layer.getchannel("A")
    layer.putalpha(ImageChops.multiply(alpha, m))
    return layer


def over(base, layer, at=(0, 0)):
    """Composite layer over base in place and return base."""
    if layer.size != base.size or at != (0, 0):
        full = new(*base.size)
        full.paste(layer, at)
        layer = full
    base.alpha_composite(layer)
    return base


def fade(layer, alpha):
    a = layer.getchannel("A").point(lambda v: int(round(v * alpha)))
    out = layer.copy()
    out.putalpha(a)
    return out


def shadow_of(m, offset=SHADOW_OFFSET, sigma=SHADOW_SIGMA, opacity=SHADOW_OPACITY):
    """The house drop shadow of a shape's mask, as a layer of the same size."""
    w, h = m.size
    moved = Image.new("L", (w, h), 0)
    moved.paste(m, offset)
    soft = moved.filter(ImageFilter.GaussianBlur(sigma)).point(lambda v: int(round(v * opacity)))
    layer = solid(w, h, (0, 0, 0))
    layer.putalpha(soft)
    return layer


def with_shadow(w, h, draw_body, pad=SHADOW_PAD):
    """A picture of body size w x h plus the shadow margin. draw_body(picture, box) draws the body
    inside box = (x0, y0, x1, y1) and returns its mask; the shadow goes underneath."""
    l, t, r, b = pad
    pic = new(w + l + r, h + t + b)
    body = new(*pic.size)
    m = draw_body(body, (l, t, l + w, t + h))
    over(pic, shadow_of(m))
    over(pic, body)
    return pic


def inner_glow(m, colour, width, alpha=1.0):
    """A soft band just inside a mask's edge (top light, rims)."""
    inside = shrink(m, width)
    band = subtract(m, inside)
    return fade(paint(band, colour), alpha)


def top_highlight(m, box, alpha=0.35, height_ratio=0.45):
    """A gentle light over the top part of a shape, fading downwards."""
    x0, y0, x1, y1 = box
    w, h = m.size
    hh = max(1, int((y1 - y0) * height_ratio))
    g = Image.new("L", (w, h), 0)
    for y in range(y0, min(h, y0 + hh)):
        v = int(round(255 * alpha * (1 - (y - y0) / hh)))
        g.paste(v, (0, y, w, y + 1))
    return paint(intersect(m, g), "white")


def outline(m, width, colour, alpha=1.0):
    """A band of the given width along the inside of the mask's edge, crisp."""
    return fade(paint(subtract(m, hard_shrink(m, width)), colour), alpha)


def hard_shrink(m, px):
    """Erode by px pixels using a min filter (keeps edges sharp for thin rims)."""
    size = 2 * int(px) + 1
    return m.filter(ImageFilter.MinFilter(size)) if px >= 1 else m


# ---------------------------------------------------------------- glyphs and fonts

def font(size, bold=True):
    return ImageFont.truetype(FONT_BOLD if bold else FONT_REGULAR, size)


def glyph_mask(w, h, char, size, cx, cy, bold=True, anchor="mm"):
    """Mask of one glyph (a rank or a suit sign, never a word) centred at (cx, cy)."""
    f = font(size * SS, bold)
    return mask(w, h, lambda d, s: d.text((cx * s, cy * s), char, font=f, fill=255, anchor=anchor))


def fit_glyph_mask(w, h, char, ink_height, cx, cy, bold=True, squeeze=1.0):
    """Mask of one glyph scaled so its ink is ink_height pixels tall, its ink box centred at (cx, cy).
    squeeze < 1 narrows it (a two-digit rank in a corner)."""
    probe = font(200, bold).getbbox(char, anchor="lt")
    size = 200 * ink_height / max(1, probe[3] - probe[1])
    f = font(int(round(size * SS)), bold)
    x0, y0, x1, y1 = f.getbbox(char, anchor="lt")
    gw, gh = x1 - x0, y1 - y0
    tile = Image.new("L", (gw + 4, gh + 4), 0)
    ImageDraw.Draw(tile).text((2 - x0, 2 - y0), char, font=f, fill=255, anchor="lt")
    if squeeze != 1.0:
        tile = tile.resize((max(1, int(round(tile.size[0] * squeeze))), tile.size[1]), Image.LANCZOS)
    big = Image.new("L", (w * SS, h * SS), 0)
    big.paste(tile, (int(round(cx * SS - tile.size[0] / 2)), int(round(cy * SS - tile.size[1] / 2))))
    return big.reduce(SS)


def glyph_box(char, size, bold=True):
    """Ink box (x0, y0, x1, y1) of a glyph drawn with anchor 'mm' at the origin."""
    return font(size, bold).getbbox(char, anchor="mm")


# ---------------------------------------------------------------- shared objects

def coin_layer(d, cx=None, cy=None, w=None, h=None):
    """A gold coin of diameter d: rim, face, inner ring and a star emboss."""
    w = w or d
    h = h or d
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    r = d / 2
    box = lambda rr: (cx - rr, cy - rr, cx + rr, cy + rr)
    pic = new(w, h)
    outer = ellipse_mask(w, h, box(r))
    over(pic, paint(outer, vgradient(w, h, "gold_light", "gold_dark", int(cy - r), int(cy + r))))
    face = ellipse_mask(w, h, box(r * 0.82))
    over(pic, paint(face, vgradient(w, h, "gold_dark", "gold", int(cy - r), int(cy + r))))
    over(pic, paint(ring_mask(w, h, cx, cy, r * 0.70, max(2, r * 0.07)), "gold_light"))
    star = star_mask(w, h, cx, cy + r * 0.02, r * 0.46, 0.46, rounding=max(1, d / 48))
    over(pic, paint(star, mix("gold_light", "white", 0.35)))
    over(pic, fade(paint(subtract(outer, ellipse_mask(w, h, (cx - r, cy - r * 0.88, cx + r, cy + r * 1.12))), "white"), 0.35))
    return pic


def star_layer(w, h, filled=True, colour="gold"):
    """A round-tipped star with a lighter top; filled=False gives an empty slot outline."""
    cx, cy = w / 2, h / 2 + h * 0.03
    outer = min(w, h) * 0.48
    m = star_mask(w, h, cx, cy, outer, 0.50, rounding=max(1, w / 24))
    pic = new(w, h)
    if filled:
        over(pic, paint(m, vgradient(w, h, "gold_light", colour if colour != "gold" else "gold_dark")))
        over(pic, outline(m, max(2, w // 32), "gold_dark", 0.9))
    else:
        over(pic, fade(paint(m, "black"), 0.30))
        over(pic, outline(m, max(2, w // 24), "grey", 0.9))
    return pic


# ---------------------------------------------------------------- buttons and frames

def shadowed_border(body_border):
    """Slice border of a shadowed picture: the body's own border plus the shadow margin."""
    l, b, r, t = body_border
    pl, pt, pr, pb = SHADOW_PAD
    return (l + pl, b + pb, r + pr, t + pt)


BUTTON_W, BUTTON_H = 400, 120


def button(top, bottom, rim, alpha=1.0, w=BUTTON_W, h=BUTTON_H):
    """The house button: gradient body, darker lip, top light, shadow. Returns (picture, border)."""
    r = corner_radius(w, h)

    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=r)
        over(pic, paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])))
        # A darker lip along the bottom gives the button its thickness.
        lip = subtract(m, rounded_mask(*pic.size, (box[0], box[1], box[2], box[3] - 8), radius=r))
        over(pic, fade(paint(lip, rim), 0.9))
        over(pic, top_highlight(m, box, 0.30, 0.45))
        return m
    pic = with_shadow(w, h, body)
    if alpha < 1:
        pic = fade(pic, alpha)
    return pic, shadowed_border((r + 4, r + 10, r + 4, r + 4))


def round_button(top, bottom, rim, d=120):
    """A round button body of diameter d with the house shadow."""
    def body(pic, box):
        m = ellipse_mask(*pic.size, box)
        over(pic, paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])))
        lip = subtract(m, ellipse_mask(*pic.size, (box[0], box[1], box[2], box[3] - 8)))
        over(pic, fade(paint(lip, rim), 0.9))
        over(pic, top_highlight(m, box, 0.30, 0.45))
        return m
    return with_shadow(d, d, body)


def chip_frame(w, h, rim="gold"):
    """Dark see-through pill with a gold rim: pot, stake, name and score plates. Sliced."""
    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=(box[3] - box[1]) // 2)
        over(pic, fade(paint(m, vgradient(*pic.size, "night", "black", box[1], box[3])), 0.78))
        over(pic, outline(m, 3, rim))
        return m
    r = h // 2
    PL, PT, PR, PB = SHADOW_PAD
    return with_shadow(w, h, body), (r + 2 + PL, r + PB, r + 2 + PR, r + PT)


# ---------------------------------------------------------------- icons (white, tinted by the view)


S = 96  # icon size; icons are white so a view tints them


def stroke(points, width, closed=False):
    def draw(d, s):
        pts = [(x * s, y * s) for x, y in points]
        if closed:
            pts = pts + pts[:1]
        d.line(pts, fill=255, width=int(width * s), joint="curve")
        for x, y in (points if closed else (points[0], points[-1])):
            d.ellipse(((x - width / 2) * s, (y - width / 2) * s, (x + width / 2) * s, (y + width / 2) * s), fill=255)
    return mask(S, S, draw)


def icon_settings():
    c = S / 2
    teeth = []
    for i in range(8):
        a = i * 45
        pts = [polar(c, c, 44, a - 10), polar(c, c, 44, a + 10), polar(c, c, 30, a + 18), polar(c, c, 30, a - 18)]
        teeth.append(polygon_mask(S, S, pts))
    gear = union(ellipse_mask(S, S, (c - 34, c - 34, c + 34, c + 34)), *teeth)
    return subtract(gear, ellipse_mask(S, S, (c - 14, c - 14, c + 14, c + 14)))


def icon_rules():
    """An open book."""
    left = polygon_mask(S, S, [(8, 22), (44, 28), (44, 80), (8, 74)])
    right = polygon_mask(S, S, [(52, 28), (88, 22), (88, 74), (52, 80)])
    lines = union(*[stroke([(16, 36 + k * 12), (36, 39 + k * 12)], 4) for k in range(3)],
                  *[stroke([(60, 39 + k * 12), (80, 36 + k * 12)], 4) for k in range(3)])
    return subtract(union(left, right), lines)


def icon_close():
    return union(stroke([(24, 24), (72, 72)], 14), stroke([(72, 24), (24, 72)], 14))


def icon_back():
    return union(stroke([(56, 18), (26, 48), (56, 78)], 14), stroke([(28, 48), (78, 48)], 14))


def speaker():
    return polygon_mask(S, S, [(10, 36), (28, 36), (50, 16), (50, 80), (28, 60), (10, 60)])


def icon_sound(on):
    m = speaker()
    if on:
        for r in (20, 34):
            m = union(m, ring_mask(S, S, 50, 48, r, 7, 45, 135))
    else:
        m = union(m, stroke([(62, 36), (84, 58)], 8), stroke([(84, 36), (62, 58)], 8))
    return m


def icon_music(on):
    heads = union(ellipse_mask(S, S, (14, 62, 40, 84)), ellipse_mask(S, S, (56, 54, 82, 76)))
    stems = union(polygon_mask(S, S, [(33, 72), (40, 72), (40, 24), (33, 26)]),
                  polygon_mask(S, S, [(75, 64), (82, 64), (82, 14), (75, 16)]))
    beam = polygon_mask(S, S, [(33, 24), (82, 12), (82, 26), (33, 38)])
    m = union(heads, stems, beam)
    if not on:
        slash = stroke([(10, 10), (86, 86)], 16)
        m = union(subtract(m, slash), stroke([(12, 12), (84, 84)], 7))
    return m


def icon_language():
    """A globe: circle, meridians and parallels."""
    c = S / 2
    m = ring_mask(S, S, c, c, 40, 7)
    m = union(m, mask(S, S, lambda d, s: d.ellipse(((c - 18) * s, (c - 40) * s, (c + 18) * s, (c + 40) * s), outline=255, width=6 * s)))
    m = union(m, stroke([(c, 10), (c, 86)], 6), stroke([(10, c), (86, c)], 6))
    m = union(m, mask(S, S, lambda d, s: d.arc(((c - 52) * s, (c - 80) * s, (c + 52) * s, (c - 20) * s), 55, 125, fill=255, width=6 * s)))
    m = union(m, mask(S, S, lambda d, s: d.arc(((c - 52) * s, (c + 20) * s, (c + 52) * s, (c + 80) * s), 235, 305, fill=255, width=6 * s)))
    return intersect(m, ellipse_mask(S, S, (c - 40, c - 40, c + 40, c + 40)))


def icon_user():
    head = ellipse_mask(S, S, (32, 10, 64, 42))
    body = mask(S, S, lambda d, s: d.chord((14 * s, 48 * s, 82 * s, 120 * s), 180, 360, fill=255))
    return union(head, body)


def icon_friends():
    """Two people, the one behind cut clear of the one in front."""
    def person(x, y, r):
        head = ellipse_mask(S, S, (x - r, y - r, x + r, y + r))
        body = mask(S, S, lambda d, s: d.chord(((x - 2.1 * r) * s, (y + 1.2 * r) * s, (x + 2.1 * r) * s,
                                                (y + 5.4 * r) * s), 180, 360, fill=255))
        return union(head, body)
    front = person(34, 34, 15)
    back = person(64, 24, 13)
    gap = union(person(34, 34, 20), ellipse_mask(S, S, (6, 50, 62, 110)))
    return union(front, subtract(back, gap))


def icon_mail():
    box = rounded_mask(S, S, (8, 20, 88, 76), radius=8)
    flap = stroke([(14, 26), (48, 52), (82, 26)], 7)
    return subtract(box, flap)


def icon_plus():
    return union(stroke([(48, 16), (48, 80)], 16), stroke([(16, 48), (80, 48)], 16))


def icon_check():
    return stroke([(18, 50), (40, 72), (80, 26)], 15)


def icon_lock():
    shackle = mask(S, S, lambda d, s: d.arc((28 * s, 10 * s, 68 * s, 56 * s), 180, 360, fill=255, width=9 * s))
    shackle = union(shackle, polygon_mask(S, S, [(28, 32), (37, 32), (37, 46), (28, 46)]),
                    polygon_mask(S, S, [(59, 32), (68, 32), (68, 46), (59, 46)]))
    body = rounded_mask(S, S, (18, 42, 78, 88), radius=8)
    hole = union(ellipse_mask(S, S, (42, 54, 54, 66)), polygon_mask(S, S, [(45, 62), (51, 62), (52, 76), (44, 76)]))
    return union(shackle, subtract(body, hole))


def icon_home():
    roof = polygon_mask(S, S, [(48, 10), (90, 48), (80, 48), (48, 20), (16, 48), (6, 48)])
    roof = union(roof, stroke([(12, 46), (48, 14), (84, 46)], 10))
    house = polygon_mask(S, S, [(20, 44), (48, 20), (76, 44), (76, 86), (20, 86)])
    door = rounded_mask(S, S, (39, 58, 57, 87), radius=4)
    return union(roof, subtract(house, door))


def icon_trophy():
    cup = kit_chord(S, S, (18, -6, 78, 60), 0, 180)
    cup = union(cup, polygon_mask(S, S, [(18, 10), (78, 10), (78, 27), (18, 27)]))
    handles = union(ring_mask(S, S, 20, 30, 14, 6, 180, 360), ring_mask(S, S, 76, 30, 14, 6, 0, 180))
    stem = polygon_mask(S, S, [(42, 58), (54, 58), (56, 74), (40, 74)])
    base = rounded_mask(S, S, (26, 74, 70, 88), radius=4)
    return union(cup, handles, stem, base)


def kit_chord(w, h, box, start, end):
    x0, y0, x1, y1 = box
    return mask(w, h, lambda d, s: d.chord((x0 * s, y0 * s, x1 * s, y1 * s), start, end, fill=255))


def icon_gift():
    box = rounded_mask(S, S, (14, 40, 82, 88), radius=6)
    lid = rounded_mask(S, S, (8, 28, 88, 44), radius=5)
    bow = union(ring_mask(S, S, 38, 20, 11, 6), ring_mask(S, S, 58, 20, 11, 6))
    ribbon = union(polygon_mask(S, S, [(44, 28), (52, 28), (52, 88), (44, 88)]))
    gap = polygon_mask(S, S, [(8, 44), (88, 44), (88, 48), (8, 48)])
    return subtract(union(box, lid, bow), union(ribbon, gap))


def icon_video():
    screen = rounded_mask(S, S, (6, 18, 90, 78), radius=10)
    play = polygon_mask(S, S, [(38, 32), (64, 48), (38, 64)])
    return subtract(screen, play)


def icon_bag():
    body = polygon_mask(S, S, [(16, 34), (80, 34), (86, 88), (10, 88)])
    handle = ring_mask(S, S, 48, 34, 20, 7, 270, 450)
    return union(body, handle)


def icon_info():
    disc = ellipse_mask(S, S, (6, 6, 90, 90))
    dot = ellipse_mask(S, S, (41, 20, 55, 34))
    bar = rounded_mask(S, S, (42, 40, 54, 76), radius=4)
    return subtract(disc, union(dot, bar))


def icon_retry():
    """A circular arrow turning clockwise."""
    c, r, t = 48, 34, 11
    arc = ring_mask(S, S, c, c + 2, r, t, 70, 330)
    head = polygon_mask(S, S, [polar(c, c + 2, r + 9, 330), polar(c, c + 2, r - t / 2, 362),
                               polar(c, c + 2, r - t - 9, 330)])
    return union(arc, head)


def icon_exit():
    frame = subtract(rounded_mask(S, S, (8, 10, 54, 86), radius=6), rounded_mask(S, S, (17, 19, 54, 77), radius=3))
    arrow = union(stroke([(34, 48), (80, 48)], 11), stroke([(64, 30), (84, 48), (64, 66)], 11))
    return union(frame, arrow)


def icon(name):
    """The named icon as a white picture (S x S)."""
    pic = new(S, S)
    over(pic, paint(ICONS[name][0](), "white"))
    return pic


ICONS = {
    "settings": (icon_settings, "settings button (lobby top bar)"),
    "rules": (icon_rules, "rules button"),
    "close": (icon_close, "close buttons of popups and panels"),
    "back": (icon_back, "back / home buttons (store, table exit)"),
    "sound_on": (lambda: icon_sound(True), "sound effects row of the settings panel, on"),
    "sound_off": (lambda: icon_sound(False), "sound effects row of the settings panel, off"),
    "music_on": (lambda: icon_music(True), "music row of the settings panel, on"),
    "music_off": (lambda: icon_music(False), "music row of the settings panel, off"),
    "language": (icon_language, "language row of the settings panel"),
    "user": (icon_user, "guest login button; profile"),
    "friends": (icon_friends, "the lobby's friends button"),
    "mail": (icon_mail, "mail login button; contact"),
    "plus": (icon_plus, "add-coins button beside the balance"),
    "check": (icon_check, "chosen language, confirmations"),
    "lock": (icon_lock, "locked table types and items"),
    "home": (icon_home, "the table's home button"),
    "trophy": (icon_trophy, "leaderboard entry"),
    "gift": (icon_gift, "bonuses and rewards"),
    "video": (icon_video, "free coins for a rewarded video"),
    "bag": (icon_bag, "store entry"),
    "info": (icon_info, "information, help"),
    "retry": (icon_retry, "RETRY buttons, reload"),
    "exit": (icon_exit, "leaving the table, quitting"),
}


# ---------------------------------------------------------------- output

class Writer:
    """Writes pictures under the art root and remembers what each one is for, for the README."""

    def __init__(self, root):
        self.root = root
        self.files = []  # (name, width, height, border, what)

    def save(self, pic, name, what, border=None):
        """Save pic as <root>/<name>.png; border = (left, bottom, right, top) in pixels writes the
        nine-slice sidecar <name>.border.json."""
        path = os.path.join(self.root, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pic = pic.convert("RGBA")
        # Fully transparent pixels carry no colour, so equal pictures are equal files.
        alpha = pic.getchannel("A")
        clear = alpha.point(lambda v: 255 if v == 0 else 0)
        pic.paste((0, 0, 0, 0), (0, 0), clear)
        pic.save(path, format="PNG", optimize=False, compress_level=9)
        side = os.path.join(self.root, name + ".border.json")
        if border is not None:
            with open(side, "w", encoding="utf-8") as f:
                json.dump({"border": [int(v) for v in border]}, f)
                f.write("\n")
        elif os.path.exists(side):
            os.remove(side)
        self.files.append((name, pic.size[0], pic.size[1], border, what))


def seeded(name):
    """A random source fixed by a name, for patterns that should look irregular yet never change."""
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))
