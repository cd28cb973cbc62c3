"""The table's pictures: the 36 card faces and the back (group "cards"), and the felt, deck, direction
circle, turn arrow, pot and stake frames, seat frame, timer ring, speech bubble, skip icon, place
badges, suit pictures, waiting rings, count-down card and the win and lose sprite sets (group
"table")."""


import kit
from kit import (ellipse_mask, fade, intersect, mix, new, outline, over, paint, polygon_mask, ring_mask,
                 rounded_mask, subtract, union, vgradient, with_shadow)

CARD_W, CARD_H = 240, 336
CARD_R = kit.corner_radius(CARD_W, CARD_H)
EDGE = 2  # the thin grey edge; never thinner, cards are shown scaled down

SUITS = [  # in the game's suit order
    ("hearts", "\u2665", "red"),
    ("spades", "\u2660", "black"),
    ("diamonds", "\u2666", "red"),
    ("clubs", "\u2663", "black"),
]
RANKS = [("6", "6"), ("7", "7"), ("8", "8"), ("9", "9"), ("10", "10"),
         ("jack", "J"), ("queen", "Q"), ("king", "K"), ("ace", "A")]
COURT = {"J", "Q", "K"}


# ---------------------------------------------------------------- cards

def card_body():
    pic = new(CARD_W, CARD_H)
    m = rounded_mask(CARD_W, CARD_H, radius=CARD_R)
    over(pic, paint(m, vgradient(CARD_W, CARD_H, "white", "ivory", 0, CARD_H // 3)))
    over(pic, outline(m, EDGE, "card_edge"))
    return pic, m


def corner_index(pic, rank, suit_char, colour):
    """Rank and small suit at the top-left corner, and the same turned half a turn at bottom-right."""
    w, h = pic.size
    layer = new(w, h)
    squeeze = 0.74 if len(rank) > 1 else 1.0
    over(layer, paint(kit.fit_glyph_mask(w, h, rank, 38, 34, 36, squeeze=squeeze), colour))
    over(layer, paint(kit.fit_glyph_mask(w, h, suit_char, 28, 34, 78), colour))
    over(pic, layer)
    over(pic, layer.rotate(180))


def card_face(suit_char, colour, rank):
    pic, m = card_body()
    corner_index(pic, rank, suit_char, colour)
    cx, cy = CARD_W / 2, CARD_H / 2
    if rank in COURT:
        # A framed panel with the letter over the suit: no figure drawings, one clear reading.
        box = (52, 60, CARD_W - 52, CARD_H - 60)
        panel = rounded_mask(CARD_W, CARD_H, box, radius=kit.corner_radius(box[2] - box[0], box[3] - box[1]))
        tint = mix(colour, "ivory", 0.90)
        over(pic, paint(panel, vgradient(CARD_W, CARD_H, mix(tint, "white", 0.4), tint, box[1], box[3])))
        over(pic, outline(panel, 3, "gold_dark"))
        over(pic, outline(kit.hard_shrink(panel, 7), 2, "gold", 0.9))
        over(pic, paint(kit.fit_glyph_mask(CARD_W, CARD_H, rank, 82, cx, cy - 34), colour))
        over(pic, paint(kit.fit_glyph_mask(CARD_W, CARD_H, suit_char, 56, cx, cy + 58), colour))
    elif rank == "A":
        over(pic, paint(kit.fit_glyph_mask(CARD_W, CARD_H, suit_char, 150, cx, cy), colour))
    else:
        over(pic, paint(kit.fit_glyph_mask(CARD_W, CARD_H, suit_char, 116, cx, cy), colour))
    return pic


def card_back():
    """A point-symmetric lattice of gold on green inside an ivory margin, with a gold medallion."""
    pic, m = card_body()
    inset = 12
    box = (inset, inset, CARD_W - inset, CARD_H - inset)
    field = rounded_mask(CARD_W, CARD_H, box, radius=CARD_R - inset // 2)
    over(pic, paint(field, vgradient(CARD_W, CARD_H, "felt", "felt_dark", box[1], box[3])))
    cx, cy = CARD_W / 2, CARD_H / 2
    step = 27
    # Lines x + y = c and x - y = c through the centre: the lattice is the same turned half a turn.
    def lattice(d, s):
        reach = CARD_W + CARD_H
        for k in range(-16, 17):
            c = k * step
            for sign in (1, -1):
                p0 = (cx - reach, cy + sign * (c + reach))
                p1 = (cx + reach, cy + sign * (c - reach))
                d.line([(p0[0] * s, p0[1] * s), (p1[0] * s, p1[1] * s)], fill=255, width=2 * s)
    lines = intersect(kit.mask(CARD_W, CARD_H, lattice), kit.hard_shrink(field, 6))
    over(pic, fade(paint(lines, "gold"), 0.85))
    # A dot in the middle of each diamond.
    def dots(d, s):
        r = 2.5
        for i in range(-16, 17):
            for j in range(-16, 17):
                x = cx + (i - j) * step / 2
                y = cy + (i + j + 1) * step / 2
                d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=255)
    dot_mask = intersect(kit.mask(CARD_W, CARD_H, dots), kit.hard_shrink(field, 8))
    over(pic, fade(paint(dot_mask, "gold_light"), 0.9))
    # Double frame.
    over(pic, outline(field, 3, "gold_dark"))
    over(pic, outline(kit.hard_shrink(field, 8), 2, "gold"))
    # Medallion.
    medal = ellipse_mask(CARD_W, CARD_H, (cx - 44, cy - 44, cx + 44, cy + 44))
    over(pic, paint(medal, "felt_dark"))
    over(pic, outline(medal, 4, "gold"))
    diamond = polygon_mask(CARD_W, CARD_H, [(cx, cy - 30), (cx + 22, cy), (cx, cy + 30), (cx - 22, cy)])
    over(pic, paint(diamond, vgradient(CARD_W, CARD_H, "gold_light", "gold_dark", int(cy - 30), int(cy + 30))))
    return pic


def card_focus():
    """A gold glow ring that hugs a card: the keyboard focus on the hand's raised cards."""
    m_out = 14
    w, h = CARD_W + 2 * m_out, CARD_H + 2 * m_out
    pic = new(w, h)
    card = rounded_mask(w, h, (m_out, m_out, m_out + CARD_W, m_out + CARD_H), radius=CARD_R)
    ring = subtract(rounded_mask(w, h, (m_out - 6, m_out - 6, m_out + CARD_W + 6, m_out + CARD_H + 6), radius=CARD_R + 6), card)
    glow = subtract(kit.grow(ring, 8), card)
    over(pic, fade(paint(glow, "gold_light"), 0.55))
    over(pic, paint(ring, vgradient(w, h, "gold_light", "gold_dark")))
    return pic


def card_shadow():
    """The house shadow of a card alone, to lay under cards on the felt (pile, seat cards)."""
    pl, pt, pr, pb = kit.SHADOW_PAD
    w, h = CARD_W + pl + pr, CARD_H + pt + pb
    return kit.shadow_of(rounded_mask(w, h, (pl, pt, pl + CARD_W, pt + CARD_H), radius=CARD_R))


# ---------------------------------------------------------------- table

def felt():
    w, h = 1080, 1920
    pic = kit.radial_gradient(w, h, "felt_light", "felt_dark", cx=w / 2, cy=h * 0.46, radius=h * 0.70)
    # The playing area: a soft lighter oval with a faint gold line, away from the seats' edges.
    oval_box = (70, 420, w - 70, h - 520)
    oval = ellipse_mask(w, h, oval_box)
    over(pic, fade(paint(kit.grow(oval, 30), "felt_light"), 0.22))
    line = subtract(ellipse_mask(w, h, oval_box), ellipse_mask(w, h, tuple(v + d for v, d in zip(oval_box, (3, 3, -3, -3)))))
    over(pic, fade(paint(line, "gold"), 0.28))
    inner_box = tuple(v + d for v, d in zip(oval_box, (22, 22, -22, -22)))
    line2 = subtract(ellipse_mask(w, h, inner_box), ellipse_mask(w, h, tuple(v + d for v, d in zip(inner_box, (2, 2, -2, -2)))))
    over(pic, fade(paint(line2, "gold"), 0.14))
    vignette = kit.radial_gradient(w, h, (0, 0, 0), (255, 255, 255), cx=w / 2, cy=h * 0.46, radius=h * 0.62)
    dark = kit.solid(w, h, (0, 0, 0))
    dark.putalpha(vignette.convert("L").point(lambda v: int(max(0, v - 140) * 0.8)))
    over(pic, dark)
    return pic


def deck_stack():
    """The deck: the back on top of a few card edges."""
    layers = 5
    gap = 6
    w, h = CARD_W, CARD_H + layers * gap
    pic = new(w, h)
    for i in range(layers, 0, -1):
        m = rounded_mask(w, h, (0, i * gap, CARD_W, CARD_H + i * gap), radius=CARD_R)
        over(pic, paint(m, mix("ivory", "card_edge", 0.25 + 0.1 * i)))
        over(pic, outline(m, EDGE, mix("card_edge", "black", 0.15)))
    over(pic, card_back())
    return pic


def count_badge(d=130):
    """Gold disc with a dark centre for a number Text (deck count, hand count)."""
    pic = new(d, d)
    outer = ellipse_mask(d, d)
    over(pic, paint(outer, vgradient(d, d, "gold_light", "gold_dark")))
    inner = ellipse_mask(d, d, (10, 10, d - 10, d - 10))
    over(pic, paint(inner, vgradient(d, d, "night", "felt_dark", 10, d - 10)))
    return pic


def direction_circle():
    """Two arrows chasing each other clockwise; the view mirrors it for the other direction."""
    w = h = 560
    cx = cy = w / 2
    pic = new(w, h)
    r, t = 250, 30
    arrows = []
    for start in (20, 200):
        end = start + 130
        arc = ring_mask(w, h, cx, cy, r, t, start, end)
        tip = kit.polar(cx, cy, r - t / 2, end + 20)
        base_a = kit.polar(cx, cy, r + 22, end)
        base_b = kit.polar(cx, cy, r - t - 22, end)
        head = polygon_mask(w, h, [base_a, tip, base_b])
        arrows.append(union(arc, head))
    m = union(*arrows)
    over(pic, kit.shadow_of(m))
    over(pic, paint(m, vgradient(w, h, "gold_light", "gold_dark")))
    over(pic, fade(paint(ring_mask(w, h, cx, cy, r - t - 36, 4), "gold"), 0.5))
    return pic


def turn_arrow():
    """Points up-left from the picture's centre, where the node turns: at the view's angles
    (0, -45, -90, -225 degrees) it points at the upper-left, top and upper-right seats and the
    player's own seat."""
    w = h = 300
    cx = cy = w / 2
    pic = new(w, h)
    ang = -45  # up-left, degrees clockwise from 12 o'clock
    half = lambda r, spread: [kit.polar(cx, cy, r, ang - spread), kit.polar(cx, cy, r, ang + spread)]
    # Shaft from the hub to the head, then a broad head; widths in degrees at each radius.
    s0, s1 = half(24, 22), half(92, 8)
    h0 = half(88, 20)
    tip = kit.polar(cx, cy, 144, ang)
    head = polygon_mask(w, h, [s0[0], s1[0], h0[0], tip, h0[1], s1[1], s0[1]])
    hub = ellipse_mask(w, h, (cx - 26, cy - 26, cx + 26, cy + 26))
    m = union(head, hub)
    over(pic, kit.shadow_of(m))
    over(pic, paint(m, vgradient(w, h, "coral", "coral_dark")))
    over(pic, outline(m, 3, "gold"))
    over(pic, paint(ellipse_mask(w, h, (cx - 10, cy - 10, cx + 10, cy + 10)), "gold"))
    return pic


def seat_frame():
    """A gold ring around the avatar (a 164 px disc inside a 200 px frame)."""
    d = 200
    pic = new(d, d)
    c = d / 2
    m = ring_mask(d, d, c, c, 94, 13)
    over(pic, kit.shadow_of(ellipse_mask(d, d, (c - 94, c - 94, c + 94, c + 94)), offset=(0, 4), sigma=4))
    # The shadow is only wanted outside the ring: cut the avatar hole out again.
    hole = ellipse_mask(d, d, (c - 82, c - 82, c + 82, c + 82))
    pic.putalpha(subtract(pic.getchannel("A"), hole))
    over(pic, paint(m, vgradient(d, d, "gold_light", "gold_dark", 6, d - 6)))
    over(pic, fade(paint(ring_mask(d, d, c, c, 94, 2), "white"), 0.35))
    return pic


def avatar_disc():
    d = 164
    pic = new(d, d)
    over(pic, paint(ellipse_mask(d, d), "white"))
    return pic


def timer_ring():
    """A thick ring just outside the seat frame, white for tinting, filled radially by the view."""
    d = 228
    pic = new(d, d)
    over(pic, paint(ring_mask(d, d, d / 2, d / 2, 112, 13), "white"))
    return pic


def level_badge(d=68):
    pic = new(d, d)
    m = ellipse_mask(d, d)
    over(pic, paint(m, vgradient(d, d, "gold_light", "gold_dark")))
    inner = ellipse_mask(d, d, (5, 5, d - 5, d - 5))
    over(pic, paint(inner, vgradient(d, d, "blue", "blue_dark", 5, d - 5)))
    return pic


def speech_bubble():
    """White bubble with its tail at the bottom left; mirrored by the view for seats on the right.
    Sliced: the tail lives in the bottom-left corner that never stretches."""
    bw, bh = 300, 150
    tail = 34

    def body(pic, box):
        x0, y0, x1, y1 = box
        y1b = y1 - tail
        r = kit.corner_radius(x1 - x0, y1b - y0) + 6
        m = rounded_mask(*pic.size, (x0, y0, x1, y1b), radius=r)
        t = polygon_mask(*pic.size, [(x0 + 34, y1b - 10), (x0 + 86, y1b - 10), (x0 + 22, y1)])
        m = union(m, t)
        over(pic, paint(m, "white"))
        over(pic, outline(m, 3, "panel_edge"))
        return m
    PL, PT, PR, PB = kit.SHADOW_PAD
    r = kit.corner_radius(bw, bh - tail) + 6
    return with_shadow(bw, bh, body), (PL + 96, PB + tail + r, PR + r + 2, PT + r + 2)


def skip_icon():
    """A coral no-entry disc: the turn was skipped."""
    d = 160
    c = d / 2
    pic = new(d, d)
    disc = ellipse_mask(d, d, (8, 8, d - 8, d - 8))
    over(pic, kit.shadow_of(disc, offset=(0, 4), sigma=4))
    over(pic, paint(disc, vgradient(d, d, "coral", "coral_dark", 8, d - 8)))
    ring = ring_mask(d, d, c, c, 54, 14)
    bar = polygon_mask(d, d, [kit.polar(c, c, 48, -56), kit.polar(c, c, 48, -34), kit.polar(c, c, 48, 124), kit.polar(c, c, 48, 146)])
    over(pic, paint(union(ring, bar), "white"))
    over(pic, outline(disc, 3, "white", 0.6))
    return pic


PLACE_COLOURS = {
    1: ("gold_light", "gold_dark", "gold_dark"),
    2: ("#F1F3F5", "#A9B0B8", "#7E8791"),
    3: ("#F0B27A", "#B56A2D", "#8A4D1C"),
    4: ("#8FA8C8", "#4F6686", "#3A4D66"),
}


def place_badge(place):
    """A medal with its place number (a digit drawn like a card's rank), on ribbon tails."""
    w = h = 220
    pic = new(w, h)
    top, bottom, rim = PLACE_COLOURS[place]
    cx, cy = w / 2, 88
    ribbon_colour = "coral" if place == 1 else "blue"
    for side in (-1, 1):
        x = cx + side * 34
        tail = polygon_mask(w, h, [(x - 25, cy + 30), (x + 25, cy + 30), (x + 25 + side * 9, h - 6),
                                   (x + side * 4, h - 32), (x - 25 + side * 9, h - 6)])
        over(pic, paint(tail, vgradient(w, h, ribbon_colour, mix(ribbon_colour, "black", 0.3), int(cy), h)))
    r = 80
    disc = ellipse_mask(w, h, (cx - r, cy - r, cx + r, cy + r))
    over(pic, kit.shadow_of(disc, offset=(0, 5), sigma=5))
    over(pic, paint(disc, vgradient(w, h, top, bottom, int(cy - r), int(cy + r))))
    inner = ellipse_mask(w, h, (cx - r + 13, cy - r + 13, cx + r - 13, cy + r - 13))
    over(pic, paint(inner, vgradient(w, h, bottom, top, int(cy - r), int(cy + r))))
    over(pic, outline(disc, 4, rim))
    digit = kit.fit_glyph_mask(w, h, str(place), 78, cx, cy)
    over(pic, paint(digit, mix(rim, "black", 0.35)))
    return pic


def suit_picture(char, colour, d=110):
    """A warm white round tile with one suit sign: the wished-suit badge and the suit buttons."""
    pic = new(d, d)
    disc = ellipse_mask(d, d, (4, 2, d - 4, d - 6))
    over(pic, kit.shadow_of(disc, offset=(0, 3), sigma=3))
    over(pic, paint(disc, vgradient(d, d, "white", "ivory", 2, d - 6)))
    over(pic, outline(disc, 3, "gold"))
    over(pic, paint(kit.fit_glyph_mask(d, d, char, int(d * 0.50), d / 2, d / 2 - 2), colour))
    return pic


def wish_badge():
    """The frame the wished suit shows in: a gold ring with a soft glow, the suit picture inside."""
    d = 150
    c = d / 2
    pic = new(d, d)
    glow = subtract(kit.grow(ring_mask(d, d, c, c, 68, 14), 6), ellipse_mask(d, d, (c - 58, c - 58, c + 58, c + 58)))
    over(pic, fade(paint(glow, "gold_light"), 0.45))
    over(pic, paint(ring_mask(d, d, c, c, 66, 8), vgradient(d, d, "gold_light", "gold_dark")))
    return pic


def waiting_ring(seats):
    """The ring the waiting panel turns around the table, with a socket at every seat."""
    d = 640
    c = d / 2
    pic = new(d, d)
    r = 290
    m = ring_mask(d, d, c, c, r, 10)
    angles = [180, 0] if seats == 2 else [180, 270, 0, 90]
    sockets = [ellipse_mask(d, d, (x - 30, y - 30, x + 30, y + 30))
               for x, y in (kit.polar(c, c, r - 5, a) for a in angles)]
    dashes = union(*[ring_mask(d, d, c, c, r - 34, 4, a, a + 8) for a in range(0, 360, 15)])
    over(pic, fade(paint(dashes, "gold"), 0.45))
    over(pic, kit.shadow_of(union(m, *sockets)))
    over(pic, paint(m, vgradient(d, d, "gold_light", "gold_dark")))
    for s in sockets:
        over(pic, paint(s, vgradient(d, d, "gold_light", "gold_dark")))
        over(pic, paint(shrink_disc(s, 8), "felt_dark"))
    return pic


def shrink_disc(m, px):
    return kit.hard_shrink(m, px)


def countdown_card():
    """A card-shaped frame for the waiting count-down; its number is a Text."""
    w, h = CARD_W, CARD_H
    pic = new(w, h)
    m = rounded_mask(w, h, radius=kit.corner_radius(w, h))
    over(pic, paint(m, vgradient(w, h, "white", "ivory", 0, h // 3)))
    over(pic, outline(m, EDGE, "card_edge"))
    inner = rounded_mask(w, h, (14, 14, w - 14, h - 14), radius=kit.corner_radius(w, h) - 6)
    over(pic, outline(inner, 4, "gold"))
    for x, y in ((30, 30), (w - 30, h - 30)):
        over(pic, paint(polygon_mask(w, h, [(x, y - 10), (x + 7, y), (x, y + 10), (x - 7, y)]), "gold_dark"))
    return pic


def action_button(top, bottom):
    """Background of the hand's take / pass button (the text is a Text), 300x110 body, sliced."""
    return kit.button(mix(top, "white", 0.12), bottom, mix(bottom, "black", 0.25), w=300, h=110)


def result_frame():
    """The game-end panel: dark see-through with a gold rim. Sliced."""
    w, h = 760, 560
    r = kit.corner_radius(w, h)

    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=r)
        over(pic, fade(paint(m, vgradient(*pic.size, "night", "black", box[1], box[3])), 0.85))
        over(pic, outline(m, 5, "gold"))
        over(pic, outline(kit.hard_shrink(m, 12), 2, "gold", 0.5))
        return m
    PL, PT, PR, PB = kit.SHADOW_PAD
    return with_shadow(w, h, body), (r + 16 + PL, r + 16 + PB, r + 16 + PR, r + 16 + PT)


def xp_icon(d=100):
    """Experience: a blue gem with a light star."""
    pic = new(d, d)
    c = d / 2
    gem = polygon_mask(d, d, [(c, 4), (d - 8, c - 8), (d - 14, d - 14), (c, d - 4), (14, d - 14), (8, c - 8)])
    over(pic, kit.shadow_of(gem, offset=(0, 3), sigma=3))
    over(pic, paint(gem, vgradient(d, d, "#7FB0FF", "blue_dark")))
    over(pic, outline(gem, 3, "#1A3F86"))
    over(pic, paint(kit.star_mask(d, d, c, c + 2, d * 0.24, 0.5, rounding=1), "white"))
    return pic


def no_reward(d=110):
    """The prize icon for no win: a grey coin, struck through."""
    pic = new(d, d)
    coin = kit.coin_layer(d)
    grey = coin.convert("LA").convert("RGBA")
    over(pic, fade(grey, 0.85))
    c = d / 2
    bar = polygon_mask(d, d, [kit.polar(c, c, d * 0.48, -52), kit.polar(c, c, d * 0.48, -38),
                              kit.polar(c, c, d * 0.48, 128), kit.polar(c, c, d * 0.48, 142)])
    over(pic, paint(bar, "coral"))
    return pic


def bar(w, h, top, bottom, frame):
    pic = new(w, h)
    m = rounded_mask(w, h, radius=h // 2)
    if frame:
        over(pic, fade(paint(m, "black"), 0.55))
        over(pic, outline(m, 3, "gold"))
    else:
        over(pic, paint(m, vgradient(w, h, top, bottom)))
        over(pic, kit.top_highlight(m, (0, 0, w, h), 0.4, 0.5))
    return pic, (h // 2 + 2, h // 2, h // 2 + 2, h // 2)


def ribbon(top, bottom):
    """A banner behind the game-end title (the title is a Text), 720x140 body, sliced."""
    w, h = 720, 140
    fold = 60

    def body(pic, box):
        x0, y0, x1, y1 = box
        band = polygon_mask(*pic.size, [(x0 + fold, y0), (x1 - fold, y0), (x1 - fold, y1 - 24), (x0 + fold, y1 - 24)])
        ends = union(polygon_mask(*pic.size, [(x0, y0 + 24), (x0 + fold + 10, y0 + 24), (x0 + fold + 10, y1), (x0, y1), (x0 + 26, y0 + 24 + (y1 - y0 - 24) / 2)]),
                     polygon_mask(*pic.size, [(x1, y0 + 24), (x1 - fold - 10, y0 + 24), (x1 - fold - 10, y1), (x1, y1), (x1 - 26, y0 + 24 + (y1 - y0 - 24) / 2)]))
        folds = union(polygon_mask(*pic.size, [(x0 + fold, y1 - 24), (x0 + fold + 10, y1 - 24), (x0 + fold + 10, y1)]),
                      polygon_mask(*pic.size, [(x1 - fold, y1 - 24), (x1 - fold - 10, y1 - 24), (x1 - fold - 10, y1)]))
        over(pic, paint(ends, vgradient(*pic.size, mix(bottom, "black", 0.15), mix(bottom, "black", 0.35), y0, y1)))
        over(pic, paint(folds, mix(bottom, "black", 0.5)))
        over(pic, paint(band, vgradient(*pic.size, top, bottom, y0, y1 - 24)))
        over(pic, kit.top_highlight(band, (x0, y0, x1, y1 - 24), 0.25, 0.5))
        return union(band, ends)
    PL, PT, PR, PB = kit.SHADOW_PAD
    return with_shadow(w, h, body), (PL + fold + 24, PB + 30, PR + fold + 24, PT + 10)


# ---------------------------------------------------------------- win and lose sprite set

def burst():
    """Soft gold rays from the centre, turned slowly behind a winner's prize."""
    d = 900
    c = d / 2
    pic = new(d, d)
    rays = union(*[polygon_mask(d, d, [(c, c), kit.polar(c, c, c, a - 7), kit.polar(c, c, c, a + 7)])
                   for a in range(0, 360, 30)])
    fall = kit.radial_gradient(d, d, (255, 255, 255), (0, 0, 0), radius=c).convert("L")
    over(pic, paint(intersect(rays, fall), "gold_light"))
    over(pic, paint(intersect(ellipse_mask(d, d, (c - 170, c - 170, c + 170, c + 170)), fall.point(lambda v: v // 2)), "gold_light"))
    return pic


def glow():
    d = 256
    pic = new(d, d)
    fall = kit.radial_gradient(d, d, (255, 255, 255), (0, 0, 0), radius=d / 2).convert("L")
    pic = paint(fall.point(lambda v: int(v * v / 255)), "white")
    return pic


def sparkle(d=64):
    """A four-pointed twinkle, white, tinted by the view."""
    c = d / 2
    pts = []
    for i in range(8):
        r = c - 1 if i % 2 == 0 else c * 0.22
        pts.append(kit.polar(c, c, r, i * 45))
    pic = new(d, d)
    over(pic, paint(polygon_mask(d, d, pts), "white"))
    return pic


CONFETTI = [
    ("rect", "gold"), ("rect", "coral"), ("rect", "blue"),
    ("round", "gold_light"), ("round", "red"), ("strip", "felt_light"),
]


def confetti(shape, colour):
    w, h = 32, 32
    pic = new(w, h)
    if shape == "rect":
        m = rounded_mask(w, h, (4, 10, 28, 22), radius=2)
    elif shape == "round":
        m = ellipse_mask(w, h, (6, 6, 26, 26))
    else:
        m = kit.mask(w, h, lambda d, s: d.arc((2 * s, 4 * s, 30 * s, 40 * s), 200, 340, fill=255, width=6 * s))
    over(pic, paint(m, vgradient(w, h, mix(colour, "white", 0.25), colour)))
    return pic


def lose_cloud():
    """A grey rain cloud over the loser's result."""
    w, h = 240, 170
    pic = new(w, h)
    puff = union(ellipse_mask(w, h, (20, 50, 110, 130)), ellipse_mask(w, h, (70, 14, 170, 110)),
                 ellipse_mask(w, h, (130, 44, 220, 128)), rounded_mask(w, h, (40, 80, 200, 130), radius=24))
    over(pic, kit.shadow_of(puff))
    over(pic, paint(puff, vgradient(w, h, "#C9CED4", "grey_dark", 14, 130)))
    return pic


def raindrop(w=24, h=36):
    """One falling drop under the lose cloud (the animation lets several fall)."""
    pic = new(w, h)
    drop = union(polygon_mask(w, h, [(w // 2, 2), (w - 5, h - 14), (5, h - 14)]),
                 ellipse_mask(w, h, (4, h - 22, w - 4, h - 3)))
    over(pic, paint(drop, vgradient(w, h, "#B8D4FF", "#5C8FE0", 2, h - 3)))
    return pic


# ---------------------------------------------------------------- build

def build_cards(out):
    for suit, char, colour in SUITS:
        for rank_name, rank in RANKS:
            out.save(card_face(char, colour, rank), f"cards/{suit}_{rank_name}",
                     f"card face, {rank_name} of {suit}")
    out.save(card_back(), "cards/back", "card back: deck, opponents' hands, cards in flight")


def build_table(out):
    out.save(card_focus(), "table/card_focus", "keyboard focus around a card of the hand (same centre as the card)")
    out.save(card_shadow(), "table/card_shadow", "soft shadow under a card (card centre 7 px above the picture centre)")
    pic, border = kit.chip_frame(600, 180)
    out.save(pic, "table/suit_panel", "backing of the hand's four suit buttons, 600x180 body, sliced", border)
    out.save(felt(), "table/felt", "gameplay screen background, full canvas")
    out.save(deck_stack(), "table/deck_stack", "the deck: the back over card edges (card size plus 30 px)")
    out.save(count_badge(), "table/count_badge", "deck-count badge behind its number Text")
    out.save(direction_circle(), "table/direction_circle",
             "direction display, clockwise; scale x -1 shows counter-clockwise")
    out.save(turn_arrow(), "table/turn_arrow",
             "turn arrow, points up-left from its centre (the pivot): rotations 0/-45/-90/-225 reach the seats")
    pic, border = kit.chip_frame(300, 110)
    out.save(pic, "table/pot_frame", "pot display frame (coin and amount on it), 300x110 body, sliced", border)
    pic, border = kit.chip_frame(220, 80)
    out.save(pic, "table/stake_frame", "stake display frame, 220x80 body, sliced", border)
    pic, border = kit.chip_frame(240, 56, rim="gold_dark")
    out.save(pic, "table/name_plate", "seat name plate, 240x56 body, sliced", border)
    pic, border = kit.chip_frame(120, 56)
    out.save(pic, "table/score_tab", "round-end score tab at a seat (value Text), 120x56 body, sliced", border)
    out.save(seat_frame(), "table/seat_frame", "seat: gold ring around the avatar (avatar 164 px inside)")
    out.save(avatar_disc(), "table/avatar_disc", "avatar background disc, white, tinted with the avatar colour")
    out.save(timer_ring(), "table/timer_ring", "turn timer around the seat frame, white, tinted; Filled Radial360")
    out.save(level_badge(), "table/level_badge", "seat level badge behind its number Text")
    pic, border = speech_bubble()
    out.save(pic, "table/speech_bubble", "seat speech bubble, tail bottom-left (mirror for the right), 300x150 body, sliced", border)
    out.save(skip_icon(), "table/skip", "skip effect over a seat")
    for place in range(1, 5):
        out.save(place_badge(place), f"table/place_{place}", f"place badge {place} (round and game results)")
    for suit, char, colour in SUITS:
        out.save(suit_picture(char, colour), f"table/suit_{suit}", f"{suit}: wished-suit badge picture and suit button")
    out.save(wish_badge(), "table/wish_badge", "frame of the wished-suit badge (suit picture inside)")
    out.save(waiting_ring(2), "table/waiting_ring_2", "waiting panel ring, two-player table")
    out.save(waiting_ring(4), "table/waiting_ring_4", "waiting panel ring, four-player table")
    out.save(countdown_card(), "table/countdown_card", "waiting panel count-down card, card size (its number is a Text)")
    pic, border = action_button("blue", "blue_dark")
    out.save(pic, "table/button_pass", "hand action button: pass, 300x110 body, sliced", border)
    pic, border = action_button("#F39A3D", "#D0701C")
    out.save(pic, "table/button_take", "hand action button: take, 300x110 body, sliced", border)
    pic, border = action_button("red", mix("red", "black", 0.2))
    out.save(pic, "table/button_take_red", "hand action button: take with a count, 300x110 body, sliced", border)
    pic, border = result_frame()
    out.save(pic, "table/result_frame", "game-end result panel, 760x560 body, sliced", border)
    out.save(xp_icon(), "table/xp", "experience icon (game end; flies to the level bar)")
    out.save(no_reward(), "table/no_reward", "prize icon for no win")
    out.save(kit.coin_layer(76), "table/coin", "coin beside the pot")
    out.save(kit.coin_layer(110), "table/prize_coin", "game-end prize icon for a win")
    pic, border = bar(600, 60, None, None, True)
    out.save(pic, "table/level_bar_frame", "game-end level bar frame, sliced", border)
    pic, border = bar(584, 44, "#7FB0FF", "blue_dark", False)
    out.save(pic, "table/level_bar_fill", "game-end level bar fill, Filled Horizontal", None)
    pic, border = ribbon("gold_light", "gold_dark")
    out.save(pic, "table/ribbon_win", "win animation: banner behind the title Text, 720x140 body, sliced", border)
    pic, border = ribbon("#AEB6C0", "grey_dark")
    out.save(pic, "table/ribbon_lose", "lose animation: banner behind the title Text, 720x140 body, sliced", border)
    out.save(burst(), "table/fx_burst", "win animation: gold rays, turned slowly behind the prize")
    out.save(glow(), "table/fx_glow", "soft white glow, tinted (behind badges, coins)")
    out.save(sparkle(), "table/fx_sparkle", "twinkle, white, tinted (win animation, raised cards)")
    out.save(kit.star_layer(160, 160), "table/fx_star", "big gold star (win animation)")
    for i, (shape, colour) in enumerate(CONFETTI, 1):
        out.save(confetti(shape, colour), f"table/fx_confetti_{i}", f"win animation confetti piece ({shape}, {colour})")
    out.save(lose_cloud(), "table/fx_cloud", "lose animation: a rain cloud (its drops are fx_raindrop)")
    out.save(raindrop(), "table/fx_raindrop", "lose animation: a drop falling from the cloud")


def build(out):
    build_cards(out)
    build_table(out)
