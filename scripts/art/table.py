"""The table's pictures: the 36 card faces and the back (group "cards"), and the felt, deck, direction
circle, turn arrow, pot and stake frames, seat frame, timer ring, speech bubble, skip icon, place
badges, suit pictures, waiting rings, count-down card and the win and lose sprite sets (group
"table")."""

import math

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


# ---------------------------------------------------------------- build

def build_cards(out):
    for suit, char, colour in SUITS:
        for rank_name, rank in RANKS:
            out.save(card_face(char, colour, rank), f"cards/{suit}_{rank_name}",
                     f"card face, {rank_name} of {suit}")
    out.save(card_back(), "cards/back", "card back: deck, opponents' hands, cards in flight")


def build(out):
    build_cards(out)
