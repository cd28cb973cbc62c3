"""The player panels' pictures: the coin display's bar, the neutral avatar, the avatar ring and
loader, and the level badge with its experience bar in the four level colours."""

import kit
from kit import (SHADOW_PAD, ellipse_mask, fade, mix, new, outline, over, paint, polygon_mask, ring_mask,
                 rounded_mask, union, vgradient, with_shadow)

PL, PT, PR, PB = SHADOW_PAD

BANDS = {
    "green": ("#4CC27A", "#1F8A4C"),
    "blue": ("#5B93F0", "blue_dark"),
    "red": ("#EE5A5F", "#B8232F"),
    "orange": ("#FFAE4A", "#D9741A"),
}


def coins_bar():
    """The coin display: a dark pill with a coin on its left; the amount is a Text."""
    bw, bh = 440, 100

    def body(pic, box):
        x0, y0, x1, y1 = box
        w, h = pic.size
        m = rounded_mask(w, h, box, radius=bh // 2)
        over(pic, fade(paint(m, vgradient(w, h, mix("night", "black", 0.2), "night", y0, y1)), 0.92))
        over(pic, outline(m, 3, "gold_dark"))
        over(pic, kit.coin_layer(80, x0 + 52, (y0 + y1) / 2, w, h))
        return m
    return with_shadow(bw, bh, body)


def avatar_default():
    """A neutral head-and-shoulders on a grey disc, for a player with neither picture nor name."""
    w = h = 200
    pic = new(w, h)
    disc = ellipse_mask(w, h)
    over(pic, paint(disc, vgradient(w, h, "grey", "grey_dark")))
    head = ellipse_mask(w, h, (70, 38, 130, 98))
    torso = ellipse_mask(w, h, (38, 108, 162, 228))
    figure = kit.intersect(union(head, torso), disc)
    over(pic, paint(figure, mix("white", "grey", 0.15)))
    return pic


def avatar_ring():
    """The gold ring around a round avatar (white inside: the avatar shows through)."""
    w = h = 220
    pic = new(w, h)
    ring = ring_mask(w, h, w / 2, h / 2, 108, 14)
    over(pic, kit.shadow_of(ring))
    over(pic, paint(ring, vgradient(w, h, "gold_light", "gold_dark")))
    return pic


def loader_disc():
    """Covers the avatar until its picture is in; faded out then."""
    w = h = 200
    pic = new(w, h)
    disc = ellipse_mask(w, h)
    over(pic, paint(disc, mix("night", "felt", 0.5)))
    over(pic, paint(ring_mask(w, h, w / 2, h / 2, 60, 12, start=0, end=270), "gold"))
    return pic


def level_badge(top, bottom):
    """A rounded hexagon badge for the level number (a Text)."""
    w = h = 132
    pic = new(w, h)
    cx, cy, r = w / 2, h / 2, 58
    pts = [kit.polar(cx, cy, r, a) for a in range(30, 390, 60)]
    m = kit.grow(polygon_mask(w, h, pts), 4)
    over(pic, kit.shadow_of(m))
    over(pic, paint(m, vgradient(w, h, top, bottom)))
    over(pic, kit.top_highlight(m, (0, 0, w, h), alpha=0.3))
    over(pic, outline(m, 4, mix(bottom, "black", 0.3)))
    return pic


def bar_fill(top, bottom):
    w, h = 380, 28
    pic = new(w, h)
    m = rounded_mask(w, h, radius=h // 2)
    over(pic, paint(m, vgradient(w, h, top, bottom)))
    over(pic, kit.top_highlight(m, (0, 0, w, h), 0.45, 0.5))
    return pic


def bar_frame():
    w, h = 396, 44
    pic = new(w, h)
    m = rounded_mask(w, h, radius=h // 2)
    over(pic, paint(m, mix("black", "night", 0.5)))
    over(pic, outline(m, 3, "panel_edge"))
    return pic


def build(out):
    # Sliced across: the coin and the round ends keep their shape when the bar is shortened.
    out.save(coins_bar(), "panels/coins_bar", "coin display bar with its coin (amount is a Text); 440x100 body",
             border=(PL + 52 + 40 + 8, 0, PR + 50, 0))
    out.save(avatar_default(), "panels/avatar_default", "neutral avatar for a player with no picture and no name")
    out.save(avatar_ring(), "panels/avatar_ring", "gold ring around round avatars")
    out.save(loader_disc(), "panels/avatar_loader", "covers an avatar until its picture has loaded")
    for name, (top, bottom) in BANDS.items():
        out.save(level_badge(top, bottom), f"panels/level_bg_{name}", f"level badge, {name} band (number is a Text)")
        out.save(bar_fill(top, bottom), f"panels/level_fill_{name}", f"experience bar fill, {name} band; Filled Horizontal")
    out.save(bar_frame(), "panels/level_bar_frame", "experience bar frame (fill sits 8 px inside)")
