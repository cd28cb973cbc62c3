"""The application shell's pictures: loading screen, bar, spinner, login buttons, popup and panel
frames, buttons, stars, coins, icons, toggles and arrows."""

import math

import kit
from kit import (ellipse_mask, fade, mix, new, outline, over, paint, ring_mask, rounded_mask, union,
                 vgradient, with_shadow)



# ---------------------------------------------------------------- loading screen

def loading_background():
    w, h = 1080, 1920
    pic = kit.radial_gradient(w, h, "felt_light", "felt_dark", cx=w / 2, cy=h * 0.36, radius=h * 0.75)
    # A faint lattice of diamonds: texture without a photograph.
    step = 120
    lattice = kit.mask(w, h, lambda d, s: [
        d.polygon([((x) * s, (y - 18) * s), ((x + 12) * s, y * s), (x * s, (y + 18) * s), ((x - 12) * s, y * s)], fill=255)
        for y in range(0, h + step, step) for x in range(((y // step) % 2) * step // 2, w + step, step)])
    over(pic, fade(paint(lattice, "white"), 0.05))
    # Darker edges pull the eye to the middle.
    vignette = kit.radial_gradient(w, h, (0, 0, 0), (255, 255, 255), cx=w / 2, cy=h * 0.42, radius=h * 0.62)
    dark = kit.solid(w, h, (0, 0, 0))
    dark.putalpha(vignette.convert("L").point(lambda v: int(max(0, v - 150) * 0.9)))
    over(pic, dark)
    return pic


def mini_card(w, h, suit_char, colour, angle):
    """A small card for the logo, rotated by angle degrees."""
    cw, ch = 150, 210
    pad = 40
    pic = new(cw + 2 * pad, ch + 2 * pad)
    m = rounded_mask(*pic.size, (pad, pad, pad + cw, pad + ch), radius=16)
    over(pic, paint(m, "ivory"))
    over(pic, outline(m, 3, "card_edge"))
    g = kit.glyph_mask(*pic.size, suit_char, 120, pad + cw / 2, pad + ch / 2 + 4)
    over(pic, paint(g, colour))
    return pic.rotate(angle, resample=kit.Image.BICUBIC, expand=False), pic.size


def logo_emblem():
    """Our emblem: a gold-rimmed green medal with two fanned cards and a star. The name is a Text."""
    w = h = 480
    body = 440
    pic = new(w, h)
    cx, cy = w / 2, h / 2 - 6
    r = body / 2
    disc = ellipse_mask(w, h, (cx - r, cy - r, cx + r, cy + r))
    over(pic, kit.shadow_of(disc))
    over(pic, paint(disc, vgradient(w, h, "gold_light", "gold_dark", int(cy - r), int(cy + r))))
    inner_r = r - 22
    inner = ellipse_mask(w, h, (cx - inner_r, cy - inner_r, cx + inner_r, cy + inner_r))
    over(pic, paint(inner, kit.radial_gradient(w, h, "felt_light", "felt_dark", cx, cy - 60, inner_r * 1.3)))
    over(pic, paint(ring_mask(w, h, cx, cy, inner_r - 14, 4), "gold"))
    for char, colour, angle, dx in (("\u2660", "black", 14, -52), ("\u2665", "red", -14, 52)):
        card, size = mini_card(w, h, char, colour, angle)
        shadow = kit.shadow_of(card.getchannel("A"))
        at = (int(cx - size[0] / 2 + dx), int(cy - size[1] / 2 + 10))
        over(pic, shadow, at)
        over(pic, card, at)
    star = kit.star_layer(96, 96)
    over(pic, star, (int(cx - 48), int(cy - r + 6)))
    return pic


def bar_frame():
    w, h = 760, 56
    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=h // 2)
        over(pic, paint(m, vgradient(*pic.size, "night", "felt_dark", box[1], box[3])))
        over(pic, fade(paint(m, "black"), 0.25))
        over(pic, outline(m, 4, "gold"))
        return m
    return with_shadow(w, h, body), kit.shadowed_border((h // 2 + 2, h // 2, h // 2 + 2, h // 2))


def bar_fill():
    w, h = 744, 40
    pic = new(w, h)
    m = rounded_mask(w, h, radius=h // 2)
    over(pic, paint(m, vgradient(w, h, "gold_light", "gold_dark")))
    over(pic, kit.top_highlight(m, (0, 0, w, h), 0.45, 0.5))
    return pic


def spinner():
    """An arc whose tail fades, white (tinted by the view), turned by a tween."""
    w = h = 128
    sweep = 300
    arc = ring_mask(w, h, w / 2, h / 2, 56, 14, 0, sweep)
    fading = kit.Image.new("L", (w, h), 0)
    for y in range(h):
        for x in range(w):
            a = math.degrees(math.atan2(x + 0.5 - w / 2, h / 2 - y - 0.5)) % 360
            # The round cap just before 12 o'clock belongs to the tail's start.
            t = 0.0 if a > sweep + 10 else min(1.0, a / sweep)
            fading.putpixel((x, y), int(round(255 * (0.08 + 0.92 * t))))
    return paint(kit.intersect(arc, fading), "white")


# ---------------------------------------------------------------- buttons and frames

def popup_frame():
    """Warm white popup with a green title band; the band stays fixed when the frame stretches."""
    w, h = 880, 640
    band = 120
    r = kit.corner_radius(w, h)

    def body(pic, box):
        x0, y0, x1, y1 = box
        m = rounded_mask(*pic.size, box, radius=r)
        over(pic, paint(m, "panel"))
        top = kit.intersect(m, kit.mask(*pic.size, lambda d, s: d.rectangle((0, 0, pic.size[0] * s, (y0 + band) * s - 1), fill=255)))
        over(pic, paint(top, vgradient(*pic.size, "felt_light", "felt_dark", y0, y0 + band)))
        line = kit.mask(*pic.size, lambda d, s: d.rectangle((x0 * s, (y0 + band - 3) * s, x1 * s - 1, (y0 + band + 3) * s - 1), fill=255))
        over(pic, paint(kit.intersect(m, line), "gold"))
        over(pic, outline(m, 3, "panel_edge"))
        return m
    return with_shadow(w, h, body), kit.shadowed_border((r + 4, r + 4, r + 4, band + 8))


def panel_frame():
    """Large warm white sheet with a gold rim, for full panels (settings, rules)."""
    w, h = 960, 1400
    r = kit.corner_radius(w, h)

    def body(pic, box):
        m = rounded_mask(*pic.size, box, radius=r)
        over(pic, paint(m, vgradient(*pic.size, "panel", mix("panel", "panel_edge", 0.5), box[1], box[3])))
        over(pic, outline(m, 6, "gold"))
        inner_box = (box[0] + 14, box[1] + 14, box[2] - 14, box[3] - 14)
        inner = rounded_mask(*pic.size, inner_box, radius=r - 12)
        over(pic, outline(inner, 2, "panel_edge"))
        return m
    return with_shadow(w, h, body), kit.shadowed_border((r + 8, r + 8, r + 8, r + 8))


def plain_frame(w, h, colour, alpha):
    """Flat rounded shape without shadow, white for tinting, for rows and bars inside panels."""
    pic = new(w, h)
    r = kit.corner_radius(w, h)
    m = rounded_mask(w, h, radius=r)
    over(pic, fade(paint(m, colour), alpha))
    return pic, (r + 2, r + 2, r + 2, r + 2)


def toggle(on):
    w, h = 200, 100
    pic = new(w, h)
    tw, th = 184, 76
    x0, y0 = (w - tw) // 2, (h - th) // 2 - 2
    track = rounded_mask(w, h, (x0, y0, x0 + tw, y0 + th), radius=th // 2)
    if on:
        over(pic, paint(track, vgradient(w, h, "felt_light", "felt", y0, y0 + th)))
        over(pic, outline(track, 3, "gold"))
    else:
        over(pic, paint(track, vgradient(w, h, "grey_dark", "grey", y0, y0 + th)))
        over(pic, outline(track, 3, "grey_dark"))
    kd = th - 8
    kx = x0 + tw - 4 - kd if on else x0 + 4
    ky = y0 + 4
    knob = ellipse_mask(w, h, (kx, ky, kx + kd, ky + kd))
    over(pic, kit.shadow_of(knob, offset=(0, 3), sigma=3))
    over(pic, paint(knob, vgradient(w, h, "white", "ivory", ky, ky + kd)))
    if on:
        over(pic, paint(ellipse_mask(w, h, (kx + 18, ky + 18, kx + kd - 18, ky + kd - 18)), "gold"))
    return pic


def arrow(direction):
    """A gold chevron arrow for carousels and pages; direction -1 points left."""
    bw, bh = 80, 100

    def body(pic, box):
        x0, y0, x1, y1 = box
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        pts = [(cx - 18, y0 + 6), (cx + 30, cy), (cx - 18, y1 - 6)]
        if direction < 0:
            pts = [(2 * cx - x, y) for x, y in pts]
        m = kit.mask(*pic.size, lambda d, s: d.line([(x * s, y * s) for x, y in pts], fill=255, width=26 * s, joint="curve"))
        caps = union(*[ellipse_mask(*pic.size, (x - 13, y - 13, x + 13, y + 13)) for x, y in (pts[0], pts[2])])
        m = union(m, caps)
        over(pic, paint(m, vgradient(*pic.size, "gold_light", "gold_dark", y0, y1)))
        return m
    return with_shadow(bw, bh, body)


# ---------------------------------------------------------------- all of it

def build(out):
    out.save(loading_background(), "shell/loading_bg", "loading screen background, full canvas")
    out.save(logo_emblem(), "shell/logo", "loading screen logo emblem (the game's name is a Text beneath it)")
    pic, border = bar_frame()
    out.save(pic, "shell/bar_frame", "loading bar frame (760x56 body), sliced", border)
    out.save(bar_fill(), "shell/bar_fill", "loading bar fill, Filled Horizontal inside the frame (8 px inset)")
    out.save(spinner(), "shell/spinner", "login spinner, white, tinted; turned by a tween")

    buttons = {
        "button_coral": (("coral", "coral_dark", "coral_dark"), "main action button (OK, PLAY, CLAIM)"),
        "button_blue": (("blue", "blue_dark", "blue_dark"), "secondary button (CANCEL, QUIT, later)"),
        "button_gold": (("gold_light", "gold_dark", "gold_dark"), "reward button (collect, buy)"),
    }
    for name, ((top, bottom, rim), what) in buttons.items():
        pic, border = kit.button(mix(top, "white", 0.12), bottom, mix(rim, "black", 0.25))
        out.save(pic, "shell/" + name, what + "; 400x120 body, sliced", border)
    pic, border = kit.button("grey", "grey_dark", mix("grey_dark", "black", 0.2), alpha=kit.DISABLED_ALPHA)
    out.save(pic, "shell/button_disabled", "a button that cannot be pressed (60% alpha); 400x120 body, sliced", border)
    pic, border = kit.button("white", "ivory", "panel_edge", w=640)
    out.save(pic, "shell/login_light", "plain login button, light (icon and text on it), 640x120 body, sliced", border)
    pic, border = kit.button(mix("black", "white", 0.15), "black", mix("black", "white", 0.05), w=640)
    out.save(pic, "shell/login_dark", "plain login button, dark, 640x120 body, sliced", border)

    for name, colours, what in (
            ("round_coral", ("coral", "coral_dark", "coral_dark"), "round action button (icon on it)"),
            ("round_blue", ("blue", "blue_dark", "blue_dark"), "round secondary button: settings, rules, back"),
            ("round_light", ("white", "ivory", "panel_edge"), "round close button on popups (ink-tinted close icon)")):
        top, bottom, rim = colours
        out.save(kit.round_button(mix(top, "white", 0.12), bottom, mix(rim, "black", 0.25)), "shell/" + name,
                 what + "; 120 body")

    pic, border = popup_frame()
    out.save(pic, "shell/popup_frame", "popup frame: 880x640 body with a 120 px title band, sliced", border)
    pic, border = panel_frame()
    out.save(pic, "shell/panel_frame", "panel sheet (settings, rules): 960x1400 body, sliced", border)
    pic, border = plain_frame(96, 96, "white", 1.0)
    out.save(pic, "shell/plain_rounded", "white rounded shape, tinted: rows, tabs, badges, sliced", border)

    out.save(kit.star_layer(96, 96), "shell/star", "a gold star (ratings, level, rewards)")
    out.save(kit.star_layer(96, 96, filled=False), "shell/star_empty", "an empty star slot")
    out.save(kit.star_layer(48, 48), "shell/star_small", "a small gold star (trails, sparkles)")
    out.save(kit.coin_layer(96), "shell/coin", "a gold coin (balance, prizes, stakes)")
    out.save(kit.coin_layer(48), "shell/coin_small", "a small gold coin (coin flights, prices)")

    for name, (_, what) in kit.ICONS.items():
        out.save(kit.icon(name), "shell/icon_" + name, what + "; white, tinted")

    out.save(toggle(True), "shell/toggle_on", "on/off switch, on")
    out.save(toggle(False), "shell/toggle_off", "on/off switch, off")
    out.save(arrow(-1), "shell/arrow_left", "gold arrow left (carousels, pages); 80x100 body")
    out.save(arrow(1), "shell/arrow_right", "gold arrow right (carousels, pages); 80x100 body")
