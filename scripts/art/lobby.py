"""The lobby's pictures: one room picture per carousel item, the lock over a locked room, the players
labels and their locked forms, the stake and unlock-level badges, and the two background layers
(a sky that moves a little and a row of houses that moves with the items)."""

import math

import kit
from kit import (SHADOW_PAD, ellipse_mask, fade, mix, new, outline, over, paint, polygon_mask, ring_mask,
                 rounded_mask, subtract, union, vgradient, with_shadow)

PL, PT, PR, PB = SHADOW_PAD
ROOM = 560  # room picture body, square


# ---------------------------------------------------------------- room pictures

def card_layer(w, h, cx, cy, cw, ch, angle, suit, colour, back=False):
    """A small card of cw x ch centred at (cx, cy), turned by angle degrees, with its own shadow."""
    pad = 40
    tile = new(cw + 2 * pad, ch + 2 * pad)
    tw, th = tile.size
    m = rounded_mask(tw, th, (pad, pad, pad + cw, pad + ch))
    over(tile, kit.shadow_of(m))
    if back:
        over(tile, paint(m, vgradient(tw, th, "felt_light", "felt_dark", pad, pad + ch)))
        inner = rounded_mask(tw, th, (pad + 12, pad + 12, pad + cw - 12, pad + ch - 12))
        over(tile, outline(inner, 4, "gold"))
    else:
        over(tile, paint(m, "ivory"))
        over(tile, outline(m, 3, "card_edge"))
        g = kit.fit_glyph_mask(tw, th, suit, ch * 0.42, pad + cw / 2, pad + ch / 2)
        over(tile, paint(g, colour))
    tile = tile.rotate(angle, resample=kit.Image.BICUBIC, expand=True)
    layer = new(w, h)
    layer.paste(tile, (int(round(cx - tile.size[0] / 2)), int(round(cy - tile.size[1] / 2))), tile)
    return layer


def room_tile(top, bottom, draw_art):
    """The shared frame of a room picture: a rounded tile with a gradient, a light on top, a rim,
    and the room's own art on it."""
    def body(pic, box):
        x0, y0, x1, y1 = box
        w, h = pic.size
        m = rounded_mask(w, h, box)
        over(pic, paint(m, vgradient(w, h, top, bottom, y0, y1)))
        # A soft glow behind the art.
        glow = ellipse_mask(w, h, (x0 + 60, y0 + 60, x1 - 60, y1 - 40))
        over(pic, fade(paint(glow, "white"), 0.10))
        draw_art(pic, (x0 + x1) / 2, (y0 + y1) / 2)
        over(pic, kit.top_highlight(m, box, alpha=0.22))
        over(pic, outline(m, 6, mix(bottom, "black", 0.25)))
        over(pic, kit.inner_glow(m, "gold_light", 10, 0.35))
        return m
    return with_shadow(ROOM, ROOM, body)


def art_duel(pic, cx, cy):
    w, h = pic.size
    over(pic, card_layer(w, h, cx - 70, cy - 10, 200, 280, 14, "\u2660", kit.rgb("black")))
    over(pic, card_layer(w, h, cx + 70, cy - 10, 200, 280, -14, "\u2665", kit.rgb("red")))


def art_party(pic, cx, cy):
    w, h = pic.size
    suits = [("\u2663", "black"), ("\u2666", "red"), ("\u2660", "black"), ("\u2665", "red")]
    for i, (s, c) in enumerate(suits):
        a = 30 - i * 20
        x = cx + (i - 1.5) * 62
        y = cy + abs(i - 1.5) * 22
        over(pic, card_layer(w, h, x, y, 170, 238, a, s, kit.rgb(c)))


def art_classic(pic, cx, cy):
    w, h = pic.size
    over(pic, card_layer(w, h, cx - 40, cy + 50, 180, 252, 10, "", None, back=True))
    over(pic, card_layer(w, h, cx + 20, cy + 40, 180, 252, -6, "\u2666", kit.rgb("red")))
    # A crown above the cards.
    c = (cx, cy - 150)
    pts = [(c[0] - 110, c[1] + 50), (c[0] - 120, c[1] - 40), (c[0] - 60, c[1] + 5), (c[0], c[1] - 70),
           (c[0] + 60, c[1] + 5), (c[0] + 120, c[1] - 40), (c[0] + 110, c[1] + 50)]
    crown = polygon_mask(w, h, pts)
    over(pic, kit.shadow_of(crown))
    over(pic, paint(crown, vgradient(w, h, "gold_light", "gold_dark", int(c[1] - 70), int(c[1] + 50))))
    over(pic, outline(crown, 3, "gold_dark"))
    for x, y in ((c[0] - 120, c[1] - 40), (c[0], c[1] - 70), (c[0] + 120, c[1] - 40)):
        dot = ellipse_mask(w, h, (x - 14, y - 14, x + 14, y + 14))
        over(pic, paint(dot, "coral"))


def art_store(pic, cx, cy):
    w, h = pic.size
    # A pile of coins: three stacks and a big coin in front.
    for sx, count in ((-130, 4), (130, 5), (0, 7)):
        for k in range(count):
            y = cy + 150 - k * 26
            disc = kit.coin_layer(150, cx + sx, y, w, h)
            over(pic, disc)
    over(pic, kit.coin_layer(220, cx, cy + 60, w, h))


def lock_overlay():
    """Dims a locked room and shows a padlock; same size as a room picture."""
    def body(pic, m, box):
        x0, y0, x1, y1 = box
        w, h = pic.size
        over(pic, fade(paint(m, "black"), 0.45))
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2 + 20
        shackle = ring_mask(w, h, cx, cy - 60, 70, 24, start=-90, end=90)
        lock_body = rounded_mask(w, h, (cx - 100, cy - 60, cx + 100, cy + 110), radius=24)
        shape = union(shackle, lock_body)
        over(pic, kit.shadow_of(shape))
        over(pic, paint(shape, vgradient(w, h, "gold_light", "gold_dark", int(cy - 130), int(cy + 110))))
        over(pic, outline(lock_body, 4, "gold_dark"))
        hole = union(ellipse_mask(w, h, (cx - 18, cy - 5, cx + 18, cy + 31)),
                     polygon_mask(w, h, [(cx - 9, cy + 20), (cx + 9, cy + 20), (cx + 12, cy + 70), (cx - 12, cy + 70)]))
        over(pic, paint(hole, mix("gold_dark", "black", 0.45)))
    # No shadow of its own: it lies exactly over the room picture.
    pic = new(ROOM + PL + PR, ROOM + PT + PB)
    m = rounded_mask(*pic.size, (PL, PT, PL + ROOM, PT + ROOM))
    body(pic, m, (PL, PT, PL + ROOM, PT + ROOM))
    return pic


# ---------------------------------------------------------------- labels and badges

def players_label(count, locked):
    """A pill with one head-and-shoulders figure per player: 2 or 4."""
    bw, bh = 260, 96
    fill = ("grey", "grey_dark") if locked else ("blue", "blue_dark")

    def body(pic, box):
        x0, y0, x1, y1 = box
        w, h = pic.size
        m = rounded_mask(w, h, box, radius=bh // 2)
        over(pic, paint(m, vgradient(w, h, mix(fill[0], "white", 0.12), fill[1], y0, y1)))
        over(pic, kit.top_highlight(m, box, alpha=0.25))
        over(pic, outline(m, 3, mix(fill[1], "black", 0.25)))
        cy = (y0 + y1) / 2
        gap = (x1 - x0) / (count + 1)
        for i in range(count):
            cx = x0 + gap * (i + 1)
            head = ellipse_mask(w, h, (cx - 15, cy - 32, cx + 15, cy - 2))
            torso = rounded_mask(w, h, (cx - 26, cy + 2, cx + 26, cy + 34), radius=18)
            over(pic, paint(union(head, torso), "white"))
        return m
    pic = with_shadow(bw, bh, body)
    return fade(pic, kit.DISABLED_ALPHA) if locked else pic


def pill_badge(top, bottom, icon):
    """A wide pill (the stake, the unlock level) with an icon on its left; the number is a Text."""
    bw, bh = 320, 96

    def body(pic, box):
        x0, y0, x1, y1 = box
        w, h = pic.size
        m = rounded_mask(w, h, box, radius=bh // 2)
        over(pic, paint(m, vgradient(w, h, top, bottom, y0, y1)))
        over(pic, kit.top_highlight(m, box, alpha=0.25))
        over(pic, outline(m, 3, mix(bottom, "black", 0.3)))
        icon(pic, x0 + 52, (y0 + y1) / 2)
        return m
    return with_shadow(bw, bh, body)


def coin_icon(pic, cx, cy):
    w, h = pic.size
    over(pic, kit.coin_layer(68, cx, cy, w, h))


def lock_icon(pic, cx, cy):
    w, h = pic.size
    shackle = ring_mask(w, h, cx, cy - 8, 18, 7, start=-90, end=90)
    b = rounded_mask(w, h, (cx - 24, cy - 8, cx + 24, cy + 28), radius=8)
    over(pic, paint(union(shackle, b), "gold"))


# ---------------------------------------------------------------- background layers

def sky_layer():
    """The rear layer: a night-green sky with faint diamonds and stars, four pages wide at a slow
    pace (270 px a page), so it drifts behind the items."""
    w, h = 1080 + 3 * 270, 1920
    pic = vgradient(w, h, "night", "felt", 0, h)
    rng = kit.seeded("lobby-sky")
    for _ in range(90):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.7)
        r = rng.uniform(2, 5)
        dot = ellipse_mask(w, h, (x - r, y - r, x + r, y + r))
        over(pic, fade(paint(dot, "gold_light"), rng.uniform(0.25, 0.7)))
    # A large soft moon-coin behind everything.
    over(pic, fade(kit.coin_layer(420, w * 0.5, 430, w, h), 0.18))
    return pic


def houses_layer():
    """The front layer: a row of houses with lit windows, four pages of 540 px, moving with the items."""
    w, h = 1080 + 3 * 540, 640
    pic = new(w, h)
    rng = kit.seeded("lobby-houses")
    x = -40
    shades = ["felt_dark", "felt", mix("felt_dark", "night", 0.5)]
    while x < w:
        bw = rng.randint(150, 260)
        top = rng.randint(120, 360)
        roof = rng.choice(["flat", "peak"])
        colour = rng.choice(shades)
        pts = [(x, h), (x, top), (x + bw, top), (x + bw, h)]
        if roof == "peak":
            pts = [(x, h), (x, top), (x + bw / 2, top - 70), (x + bw, top), (x + bw, h)]
        m = polygon_mask(w, h, pts)
        over(pic, paint(m, mix(colour, "black", 0.1)))
        over(pic, outline(m, 3, mix(colour, "white", 0.12)))
        for wy in range(top + 40, h - 40, 70):
            for wx in range(x + 24, x + bw - 40, 56):
                if rng.random() < 0.55:
                    win = rounded_mask(w, h, (wx, wy, wx + 28, wy + 38), radius=5)
                    over(pic, fade(paint(win, "gold_light"), rng.uniform(0.55, 0.95)))
        x += bw + rng.randint(-20, 30)
    # The ground line.
    ground = rounded_mask(w, h, (0, h - 40, w, h), radius=0)
    over(pic, paint(ground, "felt_dark"))
    return pic


def build(out):
    rooms = {
        "duel": (("felt_light", "felt_dark"), art_duel, "duel (two players)"),
        "party": (("blue", "blue_dark"), art_party, "party (four players)"),
        "classic": (("coral", "coral_dark"), art_classic, "classic"),
        "store": (("gold", "gold_dark"), art_store, "the store"),
    }
    for name, ((top, bottom), art, what) in rooms.items():
        out.save(room_tile(top, bottom, art), "lobby/room_" + name,
                 f"lobby carousel picture of {what}; 560x560 body")
    out.save(lock_overlay(), "lobby/lock_overlay", "lies over a locked room picture: dimmed, with a padlock")
    out.save(players_label(2, False), "lobby/label_two", "two-player label under a room; 260x96 body")
    out.save(players_label(2, True), "lobby/label_two_locked", "two-player label of a locked room")
    out.save(players_label(4, False), "lobby/label_four", "four-player label under a room; 260x96 body")
    out.save(players_label(4, True), "lobby/label_four_locked", "four-player label of a locked room")
    out.save(pill_badge("gold_light", "gold_dark", coin_icon), "lobby/stake_badge",
             "stake badge under the centred room (the stake is a Text); 320x96 body")
    out.save(pill_badge(mix("black", "white", 0.2), "black", lock_icon), "lobby/level_badge",
             "unlock-level badge of a locked room (the level is a Text); 320x96 body")
    out.save(sky_layer(), "lobby/sky", "lobby rear layer, 1890x1920: four pages 270 px apart")
    out.save(houses_layer(), "lobby/houses", "lobby front layer, 2700x640: four pages 540 px apart")
