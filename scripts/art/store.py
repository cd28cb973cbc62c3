"""The store's, the rewards' and the leaderboard's pictures: the store background and tabs, the
carousel item frame with its glow, one gold pack picture per product (more coins, bigger heap),
the best-seller and best-value badges, the free offers (video, lucky cards) and their cooling-down
face, the lucky cards (back, face, coin, panel frame), the offers bar buttons, and the leaderboard's
frame, rows, rank plates, reward marks and tab marker."""

import math

import kit
from kit import (SHADOW_PAD, ellipse_mask, fade, mix, new, outline, over, paint, polygon_mask, ring_mask,
                 rounded_mask, subtract, union, vgradient, with_shadow)


# ---------------------------------------------------------------- store frame

def background():
    w, h = 1080, 1920
    pic = vgradient(w, h, "felt_light", "night")
    glow = kit.radial_gradient(w, h, mix("felt_light", "gold", 0.18), "night", w / 2, h * 0.45, h * 0.55)
    over(pic, fade(glow, 0.55))
    # A faint diamond lattice, like the card backs, far in the background.
    step = 120
    lattice = new(w, h)
    for y in range(-step, h + step, step):
        for x in range(-step, w + step, step):
            m = polygon_mask(w, h, [(x, y - 16), (x + 16, y), (x, y + 16), (x - 16, y)])
            over(lattice, fade(paint(m, "gold"), 0.06))
    over(pic, lattice)
    return pic


def panel_plate(w, h, top, bottom, rim, alpha=1.0):
    def body(pic, box):
        m = rounded_mask(*pic.size, box)
        over(pic, fade(paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])), alpha))
        over(pic, kit.top_highlight(m, box, 0.18, 0.35))
        over(pic, outline(m, 4, rim, 0.9))
        return m
    return with_shadow(w, h, body)


def tab_bar():
    return panel_plate(804, 134, "night", "black", "gold_dark", 0.85)


def tab_marker():
    def body(pic, box):
        m = rounded_mask(*pic.size, box)
        over(pic, paint(m, vgradient(*pic.size, "coral", "coral_dark", box[1], box[3])))
        over(pic, kit.top_highlight(m, box, 0.30, 0.5))
        return m
    return with_shadow(384, 104, body, pad=(8, 10, 8, 10))


def item_bg():
    return panel_plate(560, 720, mix("felt", "night", 0.2), "night", "gold", 0.92)


def item_glow():
    d = 600
    pic = new(d, d)
    for i in range(24):
        a = i * 15
        ray = polygon_mask(d, d, [(d / 2, d / 2), kit.polar(d / 2, d / 2, d / 2, a - 3), kit.polar(d / 2, d / 2, d / 2, a + 3)])
        over(pic, fade(paint(ray, "gold_light"), 0.10))
    disc = kit.radial_gradient(d, d, "gold_light", "felt", d / 2, d / 2, d / 2)
    over(pic, fade(paint(ellipse_mask(d, d, (60, 60, d - 60, d - 60)), disc), 0.35))
    return pic


# ---------------------------------------------------------------- gold packs

def coin_heap(coins, rows, bag=False, chest=False):
    """A heap of coins on a soft shadow; bigger packs get more coins, a bag or a chest."""
    w, h = 420, 320
    pic = new(w, h)
    over(pic, fade(paint(ellipse_mask(w, h, (40, h - 70, w - 40, h - 20)), "black"), 0.30))
    if chest:
        box = rounded_mask(w, h, (90, 120, 330, 270), radius=18)
        over(pic, paint(box, vgradient(w, h, "coral", "coral_dark", 120, 270)))
        over(pic, outline(box, 6, "gold_dark"))
        band = rounded_mask(w, h, (90, 170, 330, 190), radius=4)
        over(pic, paint(band, "gold"))
        lock = rounded_mask(w, h, (192, 160, 228, 205), radius=6)
        over(pic, paint(lock, "gold_light"))
    if bag:
        sack = ellipse_mask(w, h, (110, 90, 310, 280))
        over(pic, paint(sack, vgradient(w, h, mix("coral", "gold", 0.5), "coral_dark", 90, 280)))
        neck = rounded_mask(w, h, (170, 70, 250, 110), radius=14)
        over(pic, paint(neck, "gold_dark"))
        over(pic, outline(sack, 5, "coral_dark"))
    d = 96
    placed = 0
    for row in range(rows):
        count = max(1, coins // rows - row)
        y = h - 90 - row * 42
        span = (count - 1) * 62
        for k in range(count):
            if placed >= coins:
                break
            x = w / 2 - span / 2 + k * 62
            over(pic, kit.coin_layer(d), (int(x - d / 2), int(y - d / 2)))
            placed += 1
    return pic


PACKS = [(3, 1, False, False), (5, 2, False, False), (8, 3, False, False), (9, 3, True, False),
         (10, 3, False, True), (14, 4, True, True)]


def badge(top, bottom, rim):
    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=(box[3] - box[1]) // 2)
        over(pic, paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])))
        over(pic, kit.top_highlight(m, box, 0.30, 0.5))
        over(pic, outline(m, 3, rim))
        return m
    return with_shadow(244, 80, body, pad=(8, 6, 8, 10))


# ---------------------------------------------------------------- free offers

def offer_disc(top, bottom, draw):
    d = 420
    def body(pic, box):
        m = ellipse_mask(*pic.size, box)
        over(pic, paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])))
        over(pic, kit.inner_glow(m, "gold_light", 10, 0.5))
        over(pic, outline(m, 6, "gold"))
        draw(pic, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        return m
    return with_shadow(d - 32, d - 34, body)


def draw_video(pic, cx, cy):
    w, h = pic.size
    screen = rounded_mask(w, h, (cx - 120, cy - 85, cx + 120, cy + 85), radius=20)
    over(pic, paint(screen, "ivory"))
    play = polygon_mask(w, h, [(cx - 35, cy - 50), (cx + 55, cy), (cx - 35, cy + 50)])
    over(pic, paint(play, "coral"))
    over(pic, kit.coin_layer(110), (int(cx + 60), int(cy + 40)))


def draw_cards(pic, cx, cy):
    w, h = pic.size
    for i, angle in enumerate((-18, 0, 18)):
        tile = new(w, h)
        m = rounded_mask(w, h, (cx - 62, cy - 88, cx + 62, cy + 88), radius=12)
        over(tile, kit.shadow_of(m))
        over(tile, paint(m, vgradient(w, h, "felt_light", "felt_dark", int(cy - 88), int(cy + 88))))
        over(tile, outline(m, 5, "gold"))
        if i == 2:
            over(tile, paint(m, "ivory"))
            over(tile, outline(m, 4, "card_edge"))
            over(tile, kit.coin_layer(80), (int(cx - 40), int(cy - 40)))
        tile = tile.rotate(-angle, resample=kit.Image.BICUBIC, center=(cx, cy + 120))
        over(pic, tile)


def draw_timer(pic, cx, cy):
    w, h = pic.size
    over(pic, paint(ring_mask(w, h, cx, cy - 30, 90, 14), "ivory"))
    hand = union(polygon_mask(w, h, [(cx - 6, cy - 30), (cx + 6, cy - 30), (cx + 6, cy - 100), (cx - 6, cy - 100)]),
                 polygon_mask(w, h, [(cx, cy - 36), (cx + 60, cy - 36), (cx + 60, cy - 24), (cx, cy - 24)]))
    over(pic, paint(hand, "ivory"))


# ---------------------------------------------------------------- lucky cards

CARD_W, CARD_H = 240, 336


def lucky_back():
    w, h = CARD_W, CARD_H
    pic = new(w, h)
    m = rounded_mask(w, h, (0, 0, w, h))
    over(pic, paint(m, vgradient(w, h, "coral", "coral_dark")))
    inner = rounded_mask(w, h, (14, 14, w - 14, h - 14))
    over(pic, outline(inner, 4, "gold"))
    q = kit.star_mask(w, h, w / 2, h / 2, 62, 0.45, rounding=2)
    over(pic, paint(q, "gold_light"))
    over(pic, outline(m, 3, "coral_dark"))
    return pic


def lucky_face():
    w, h = CARD_W, CARD_H
    pic = new(w, h)
    m = rounded_mask(w, h, (0, 0, w, h))
    over(pic, paint(m, "ivory"))
    over(pic, fade(paint(m, kit.radial_gradient(w, h, "gold_light", "ivory", w / 2, h * 0.38, w * 0.6)), 0.7))
    over(pic, outline(m, 4, "gold_dark"))
    return pic


def lucky_frame():
    return panel_plate(968, 1520, mix("felt", "night", 0.1), "night", "gold", 0.96)


# ---------------------------------------------------------------- offers bar

def offer_button(top, bottom, icon):
    d = 170
    pic = kit.round_button(top, bottom, mix(bottom, "black", 0.25), d)
    w, h = pic.size
    m = kit.scale_mask(icon(), 1.0)
    tile = paint(m, "white")
    over(pic, tile, (int(w / 2 - tile.size[0] / 2), int(SHADOW_PAD[1] + d / 2 - tile.size[1] / 2 - 4)))
    return pic


def cards_icon():
    S = kit.S
    a = rounded_mask(S, S, (14, 16, 54, 74), radius=6)
    b = rounded_mask(S, S, (42, 22, 82, 80), radius=6)
    return union(subtract(a, kit.grow(b, 4)), b)


# ---------------------------------------------------------------- leaderboard

def row(top, bottom, rim):
    w, h = 940, 150
    def body(pic, box):
        m = rounded_mask(*pic.size, box)
        over(pic, paint(m, vgradient(*pic.size, top, bottom, box[1], box[3])))
        over(pic, outline(m, 3, rim, 0.9))
        return m
    pic = with_shadow(w, h, body, pad=(8, 6, 8, 12))
    return pic


def rank_plate(top, bottom):
    d = 110
    pic = new(d, d)
    m = ellipse_mask(d, d, (4, 4, d - 4, d - 4))
    over(pic, paint(m, vgradient(d, d, top, bottom)))
    over(pic, outline(m, 4, mix(bottom, "black", 0.3)))
    return pic


def reward_mark(on):
    d = 96
    if on:
        return kit.coin_layer(d)
    pic = new(d, d)
    m = ellipse_mask(d, d, (8, 8, d - 8, d - 8))
    over(pic, fade(paint(m, "black"), 0.25))
    over(pic, outline(m, 4, "grey", 0.8))
    return pic


def build(out):
    out.save(background(), "store/background", "store screen background, full canvas")
    out.save(tab_bar(), "store/tab_bar", "store tab bar behind the GOLD and FREE tabs (texts are Texts)")
    out.save(tab_marker(), "store/tab_marker", "selected tab marker, mirrored between the two tabs")
    out.save(item_bg(), "store/item_bg", "store carousel item frame, 560x720 body")
    out.save(item_glow(), "store/item_glow", "glow behind the centred store item")
    for i, (coins, rows, bag, chest) in enumerate(PACKS, 1):
        out.save(coin_heap(coins, rows, bag, chest), f"store/pack_{i}", f"gold pack {i} picture (catalogue id {i})")
    out.save(badge("coral", "coral_dark", "gold"), "store/badge_best_seller", "best-seller badge (text is a Text)")
    out.save(badge("gold_light", "gold_dark", "gold_dark"), "store/badge_best_value", "best-value badge (text is a Text)")
    out.save(offer_disc("blue", "blue_dark", draw_video), "store/offer_watch", "free offer: rewarded video")
    out.save(offer_disc("coral", "coral_dark", draw_cards), "store/offer_lucky", "free offer: lucky cards")
    out.save(offer_disc("grey", "grey_dark", draw_timer), "store/offer_timer", "free offer cooling down (count-down is a Text)")
    out.save(lucky_back(), "store/lucky_back", "lucky card, face down")
    out.save(lucky_face(), "store/lucky_face", "lucky card, turned (coins are a Text)")
    out.save(kit.coin_layer(130), "store/lucky_coin", "coin on a turned lucky card")
    out.save(lucky_frame(), "store/lucky_frame", "lucky cards panel frame")
    out.save(offer_button("blue", "blue_dark", kit.icon_video), "store/offer_video", "offers bar: watch a video")
    out.save(offer_button("coral", "coral_dark", cards_icon), "store/offer_cards", "offers bar: lucky cards")
    out.save(offer_button("gold", "gold_dark", kit.icon_trophy), "store/offer_leaderboard", "offers bar: leaderboard")
    out.save(panel_plate(1000, 1640, mix("felt", "night", 0.1), "night", "gold", 0.97), "leaderboard/frame",
             "leaderboard panel frame")
    out.save(row("panel", mix("panel", "panel_edge", 0.6), "panel_edge"), "leaderboard/row", "leaderboard row")
    out.save(row("gold_light", "gold", "gold_dark"), "leaderboard/row_own", "leaderboard row of the player")
    out.save(rank_plate("blue", "blue_dark"), "leaderboard/rank_bg", "rank plate")
    out.save(rank_plate("coral", "coral_dark"), "leaderboard/rank_own", "rank plate of the player")
    out.save(reward_mark(True), "leaderboard/reward", "row with a reward")
    out.save(reward_mark(False), "leaderboard/no_reward", "row without a reward")
    out.save(tab_bar(), "leaderboard/tab_bar", "leaderboard tab bar (DAILY and WEEKLY are Texts)")
    out.save(tab_marker(), "leaderboard/tab_marker", "leaderboard selected tab marker, mirrored")
