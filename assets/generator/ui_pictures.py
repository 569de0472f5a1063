"""Menus, buttons, boards, overlays and texts: every picture outside the field of play."""

import math

import canvas as cv
from canvas import Picture

# Sheets loaded at start (every scene may use their frames) and the ladder's own two.
MENU = "ss"
POPUPS = "ss2"
POWERUPS = "ss7"
LADDER_CELLS = "ss1"
LADDER_LOCKS = "ss3"

DESIGN_W = 1136
DESIGN_H = 640


# --- building blocks ---------------------------------------------------------------------------

def caption_button(w, h, caption, fill, text_fill=cv.WHITE, size=None, radius=None):
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 3, 3, w - 6, h - 6, fill, radius=radius if radius is not None else min(h, w) * 0.3, width=4)
    cv.text(c, caption, w / 2, h / 2, size or h * 0.42, text_fill, max_w=w - 24)
    return p


def round_button(d, fill, draw_icon):
    p = Picture(d, d)
    c = p.ctx
    cv.circle(c, d / 2, d / 2, d / 2 - 3)
    cv.fill_stroke(c, fill, cv.INK, 4)
    cv.circle(c, d / 2, d / 2 - d * 0.08, d / 2 - 12)
    c.set_source_rgba(1, 1, 1, 0.15)
    c.fill()
    draw_icon(c, d / 2, d / 2, d * 0.3)
    return p


def title_text(w, h, s, fill, stroke=cv.INK, size=None, font=cv.FONT_BOLD):
    p = Picture(w, h)
    cv.text(p.ctx, s, w / 2, h / 2, size or h * 0.7, fill, stroke, max_w=w - 12, font=font)
    return p


def board(w, h, fill, title=None, title_fill=cv.GOLD, radius=26):
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, fill, radius=radius, width=6)
    cv.rounded_rect(c, 18, 18, w - 36, h - 36, max(4, radius - 10))
    c.set_source_rgba(1, 1, 1, 0.10)
    c.set_line_width(3)
    c.stroke()
    if title:
        cv.text(c, title, w / 2, 46, 40, title_fill, max_w=w - 80)
    return p


def icon_play(c, cx, cy, r):
    cv.polygon(c, [(cx - r * 0.6, cy - r), (cx - r * 0.6, cy + r), (cx + r, cy)])
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)


def icon_home(c, cx, cy, r):
    cv.polygon(c, [(cx - r, cy), (cx, cy - r), (cx + r, cy), (cx + r * 0.7, cy), (cx + r * 0.7, cy + r),
                   (cx - r * 0.7, cy + r), (cx - r * 0.7, cy)])
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)


def icon_retry(c, cx, cy, r):
    c.new_path()
    c.arc(cx, cy, r * 0.8, math.radians(-60), math.radians(230))
    c.set_source_rgb(*cv.INK)
    c.set_line_width(r * 0.5)
    c.stroke_preserve()
    c.set_source_rgb(*cv.WHITE)
    c.set_line_width(r * 0.3)
    c.stroke()
    a = math.radians(-60)
    tx, ty = cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a)
    cv.polygon(c, [(tx - r * 0.5, ty - r * 0.1), (tx + r * 0.45, ty - r * 0.35), (tx + r * 0.05, ty + r * 0.55)])
    cv.fill_stroke(c, cv.WHITE, cv.INK, 2)


def icon_next(c, cx, cy, r):
    cv.polygon(c, [(cx - r, cy - r * 0.35), (cx, cy - r * 0.35), (cx, cy - r), (cx + r, cy), (cx, cy + r),
                   (cx, cy + r * 0.35), (cx - r, cy + r * 0.35)])
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)


def icon_back(c, cx, cy, r):
    cv.polygon(c, [(cx + r, cy - r * 0.35), (cx, cy - r * 0.35), (cx, cy - r), (cx - r, cy), (cx, cy + r),
                   (cx, cy + r * 0.35), (cx + r, cy + r * 0.35)])
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)


def icon_pause(c, cx, cy, r):
    for dx in (-0.45, 0.45):
        cv.rounded_rect(c, cx + dx * r - r * 0.25, cy - r * 0.8, r * 0.5, r * 1.6, 3)
        cv.fill_stroke(c, cv.WHITE, cv.INK, 3)


def icon_gear(c, cx, cy, r):
    pts = []
    for i in range(16):
        rr = r if i % 2 == 0 else r * 0.72
        a = i * math.pi / 8
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    cv.polygon(c, pts)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)
    cv.circle(c, cx, cy, r * 0.3)
    cv.fill_stroke(c, cv.GREY, cv.INK, 3)


def icon_cross(c, cx, cy, r):
    for a in (45, -45):
        c.save()
        c.translate(cx, cy)
        c.rotate(math.radians(a))
        cv.rounded_rect(c, -r, -r * 0.22, 2 * r, r * 0.44, 4)
        cv.fill_stroke(c, cv.WHITE, cv.INK, 3)
        c.restore()


def icon_tick(c, cx, cy, r):
    c.new_path()
    c.move_to(cx - r * 0.8, cy)
    c.line_to(cx - r * 0.2, cy + r * 0.6)
    c.line_to(cx + r * 0.9, cy - r * 0.7)
    c.set_source_rgb(*cv.INK)
    c.set_line_width(r * 0.55)
    c.stroke_preserve()
    c.set_source_rgb(*cv.WHITE)
    c.set_line_width(r * 0.32)
    c.stroke()


def icon_trophy(c, cx, cy, r):
    cv.polygon(c, [(cx - r * 0.7, cy - r * 0.8), (cx + r * 0.7, cy - r * 0.8), (cx + r * 0.4, cy + r * 0.1),
                   (cx - r * 0.4, cy + r * 0.1)])
    cv.fill_stroke(c, cv.GOLD, cv.INK, 3)
    cv.rounded_rect(c, cx - r * 0.15, cy + r * 0.1, r * 0.3, r * 0.5, 2)
    cv.fill_stroke(c, cv.GOLD, cv.INK, 3)
    cv.rounded_rect(c, cx - r * 0.55, cy + r * 0.6, r * 1.1, r * 0.3, 3)
    cv.fill_stroke(c, cv.GOLD, cv.INK, 3)


def icon_bars(c, cx, cy, r):
    for i, hgt in enumerate((0.8, 1.4, 1.1)):
        x = cx - r + i * r * 0.7
        cv.rounded_rect(c, x, cy + r - hgt * r, r * 0.55, hgt * r, 3)
        cv.fill_stroke(c, (cv.GOLD, cv.WHITE, cv.ORANGE)[i], cv.INK, 3)


def icon_pad(c, cx, cy, r):
    cv.rounded_rect(c, cx - r, cy - r * 0.55, 2 * r, r * 1.1, r * 0.5)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)
    c.set_source_rgb(*cv.INK)
    c.rectangle(cx - r * 0.7, cy - r * 0.08, r * 0.5, r * 0.16)
    c.rectangle(cx - r * 0.53, cy - r * 0.25, r * 0.16, r * 0.5)
    c.fill()
    cv.circle(c, cx + r * 0.45, cy - r * 0.12, r * 0.12)
    cv.circle(c, cx + r * 0.65, cy + r * 0.12, r * 0.12)
    c.fill()


def icon_question(c, cx, cy, r):
    cv.text(c, "?", cx, cy, r * 2.0, cv.WHITE)


def icon_note(c, cx, cy, r, crossed=False):
    cv.circle(c, cx - r * 0.45, cy + r * 0.55, r * 0.32)
    cv.circle(c, cx + r * 0.55, cy + r * 0.35, r * 0.32)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)
    c.new_path()
    c.move_to(cx - r * 0.17, cy + r * 0.55)
    c.line_to(cx - r * 0.17, cy - r * 0.8)
    c.line_to(cx + r * 0.83, cy - r * 1.0)
    c.line_to(cx + r * 0.83, cy + r * 0.35)
    c.set_source_rgb(*cv.WHITE)
    c.set_line_width(r * 0.18)
    c.stroke()
    if crossed:
        c.move_to(cx - r, cy - r)
        c.line_to(cx + r, cy + r)
        c.set_source_rgb(*cv.RED)
        c.set_line_width(r * 0.28)
        c.stroke()


def coin_glyph(c, cx, cy, r):
    cv.circle(c, cx, cy, r)
    cv.fill_stroke(c, cv.GOLD, cv.INK, max(2, r * 0.12))
    cv.circle(c, cx, cy, r * 0.7)
    c.set_source_rgba(0.8, 0.55, 0.05, 1)
    c.set_line_width(max(1.5, r * 0.08))
    c.stroke()
    cv.text(c, "$", cx, cy, r * 1.1, cv.CREAM, cv.ORANGE, outline=max(1.0, r * 0.08))


def bolt_glyph(c, cx, cy, r, fill=cv.GOLD):
    cv.polygon(c, [(cx + r * 0.2, cy - r), (cx - r * 0.6, cy + r * 0.15), (cx - r * 0.05, cy + r * 0.15),
                   (cx - r * 0.25, cy + r), (cx + r * 0.6, cy - r * 0.2), (cx + r * 0.05, cy - r * 0.2)])
    cv.fill_stroke(c, fill, cv.INK, max(2, r * 0.1))


def ball_glyph(c, cx, cy, r, colour=cv.RED):
    cv.circle(c, cx, cy, r)
    cv.fill_stroke(c, colour, cv.INK, max(1.5, r * 0.1))
    c.new_path()
    c.arc(cx - r * 1.45, cy, r * 1.25, -0.6, 0.6)
    c.set_source_rgba(1, 1, 1, 0.85)
    c.set_line_width(max(1.0, r * 0.09))
    c.stroke()
    c.new_path()
    c.arc(cx - r * 1.25, cy, r * 1.25, -0.55, 0.55)
    c.stroke()


def bat_glyph(c, cx, cy, r, angle=-40):
    c.save()
    c.translate(cx, cy)
    c.rotate(math.radians(angle))
    cv.rounded_rect(c, -r * 0.12, -r * 1.1, r * 0.24, r * 0.7, 3)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 2)
    cv.rounded_rect(c, -r * 0.3, -r * 0.45, r * 0.6, r * 1.5, r * 0.15)
    cv.fill_stroke(c, cv.WOOD, cv.INK, 3)
    c.restore()


def stumps_glyph(c, cx, cy, r, crossed=False):
    for dx in (-0.5, 0, 0.5):
        cv.rounded_rect(c, cx + dx * r - r * 0.12, cy - r * 0.8, r * 0.24, r * 1.7, 2)
        cv.fill_stroke(c, cv.WOOD, cv.INK, 2)
    cv.rounded_rect(c, cx - r * 0.7, cy - r * 0.95, r * 1.4, r * 0.2, 2)
    cv.fill_stroke(c, cv.WOOD_DARK, cv.INK, 2)
    if crossed:
        cv.circle(c, cx, cy, r * 1.15)
        c.set_source_rgb(*cv.RED)
        c.set_line_width(r * 0.2)
        c.stroke()
        c.move_to(cx - r * 0.8, cy - r * 0.8)
        c.line_to(cx + r * 0.8, cy + r * 0.8)
        c.stroke()


def flip_glyph(c, cx, cy, r):
    for sgn in (1, -1):
        c.new_path()
        c.arc(cx, cy, r * 0.75, math.radians(200 if sgn > 0 else 20), math.radians(340 if sgn > 0 else 160))
        c.set_source_rgb(*cv.INK)
        c.set_line_width(r * 0.38)
        c.stroke_preserve()
        c.set_source_rgb(*cv.CYAN)
        c.set_line_width(r * 0.2)
        c.stroke()
    cv.text(c, "6", cx - r * 0.05, cy, r * 0.9, cv.WHITE)


# The five bought power-ups and the four field pick-ups share their look everywhere.
def powerup_emblem(c, code, cx, cy, r):
    if code == "extra_wicket":
        stumps_glyph(c, cx, cy, r * 0.9)
        cv.text(c, "+1", cx + r * 0.55, cy + r * 0.6, r * 0.8, cv.GOLD)
    elif code == "score_doubler":
        cv.text(c, "2X", cx, cy, r * 1.3, cv.GOLD)
    elif code == "easy_balls":
        # The card's caption names it: the emblem is the slow green ball alone.
        ball_glyph(c, cx, cy, r * 0.75, cv.GREEN)
    elif code == "all_fours":
        cv.text(c, "4", cx, cy, r * 1.6, cv.GOLD)
    elif code == "all_sixes":
        cv.text(c, "6", cx, cy, r * 1.6, cv.ORANGE)
    elif code == "no_stumps":
        stumps_glyph(c, cx, cy, r * 0.8, crossed=True)
    elif code == "double_runs":
        cv.text(c, "X2", cx, cy, r * 1.3, cv.GOLD)
    elif code == "power_bat":
        bat_glyph(c, cx, cy, r)
        bolt_glyph(c, cx + r * 0.55, cy - r * 0.45, r * 0.45)
    elif code == "flip_change":
        flip_glyph(c, cx, cy, r)
    else:
        raise ValueError(code)


POWERUP_COLOURS = {
    "extra_wicket": cv.RED, "score_doubler": cv.PURPLE, "easy_balls": cv.GREEN,
    "all_fours": cv.BLUE, "all_sixes": cv.ORANGE, "no_stumps": cv.CRIMSON,
    "double_runs": cv.PURPLE, "power_bat": cv.DARK_GREEN, "flip_change": cv.NAVY,
}


def powerup_button(code, caption, disabled=False, size=150):
    """A power-up card 150 x 170: emblem, caption, and a tag where the game writes the price or puts
    the purchased mark, at (75, 40) from the bottom left."""
    w, h = size, size + 20
    p = Picture(w, h)
    c = p.ctx
    fill = cv.GREY if disabled else POWERUP_COLOURS[code]
    cv.panel(c, 4, 4, w - 8, h - 8, fill, radius=22, width=5)
    powerup_emblem(c, code, w / 2, 48, 30)
    cv.text(c, caption, w / 2, 92, 19, cv.WHITE, max_w=w - 22)
    cv.rounded_rect(c, 22, h - 40 - 19, w - 44, 38, 12)
    cv.fill_stroke(c, cv.CREAM, cv.INK, 3)
    if disabled:
        cv.rounded_rect(c, 4, 4, w - 8, h - 8, 22)
        c.set_source_rgba(0, 0, 0, 0.35)
        c.fill()
        # A small padlock in the top corner: the emblem stays readable under it.
        lock_glyph(c, w - 28, 30, 14)
    return p


def lock_glyph(c, cx, cy, r, open_amount=0.0):
    c.new_path()
    c.arc(cx, cy - r * 0.3 - open_amount * r * 0.8, r * 0.6, math.pi, 2 * math.pi)
    c.set_source_rgb(*cv.INK)
    c.set_line_width(r * 0.42)
    c.stroke_preserve()
    c.set_source_rgb(*cv.GREY)
    c.set_line_width(r * 0.24)
    c.stroke()
    cv.rounded_rect(c, cx - r, cy - r * 0.3, 2 * r, r * 1.5, r * 0.25)
    cv.fill_stroke(c, cv.GOLD, cv.INK, max(2, r * 0.12))
    cv.circle(c, cx, cy + r * 0.35, r * 0.22)
    c.set_source_rgb(*cv.INK)
    c.fill()


def cricketer(w, h, colour=cv.BLUE):
    """The menu's cricketer: a batsman with raised bat, drawn big."""
    p = Picture(w, h)
    c = p.ctx
    s = h / 420.0
    c.scale(s, s)
    # Legs with pads.
    for x0, x1 in ((110, 90), (160, 190)):
        c.new_path()
        c.move_to(x0 + 20, 240)
        c.line_to(x1 + 20, 400)
        c.set_source_rgb(*cv.INK)
        c.set_line_width(44)
        c.stroke_preserve()
        c.set_source_rgb(*cv.WHITE)
        c.set_line_width(36)
        c.stroke()
    for x in (90, 190):
        cv.rounded_rect(c, x - 5, 392, 52, 22, 10)
        cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 3)
    # Body.
    cv.rounded_rect(c, 95, 120, 110, 140, 40)
    cv.fill_stroke(c, colour, cv.INK, 4)
    # Bat over the shoulder.
    c.save()
    c.translate(208, 150)
    c.rotate(math.radians(25))
    cv.rounded_rect(c, -7, -30, 14, 50, 4)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 3)
    cv.rounded_rect(c, -16, -150, 32, 125, 10)
    cv.fill_stroke(c, cv.WOOD, cv.INK, 4)
    c.restore()
    # Arms to the handle.
    for sx in (120, 185):
        c.new_path()
        c.move_to(sx, 150)
        c.line_to(206, 150)
        c.set_source_rgb(*cv.INK)
        c.set_line_width(30)
        c.stroke_preserve()
        c.set_source_rgb(*colour)
        c.set_line_width(22)
        c.stroke()
    cv.circle(c, 206, 150, 16)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 3)
    # Helmet.
    cv.circle(c, 150, 82, 48)
    cv.fill_stroke(c, cv.SKIN, cv.INK, 4)
    c.new_path()
    c.arc(150, 76, 50, math.pi, 2 * math.pi)
    c.close_path()
    cv.fill_stroke(c, cv.NAVY, cv.INK, 4)
    c.new_path()
    c.move_to(185, 82)
    c.line_to(210, 100)
    c.move_to(180, 100)
    c.line_to(206, 112)
    c.set_source_rgb(*cv.GREY)
    c.set_line_width(5)
    c.stroke()
    return p


def stripes_background(w, h, top, bottom):
    p = Picture(w, h)
    c = p.ctx
    for i in range(0, h, 8):
        t = i / float(h)
        c.set_source_rgb(*(top[k] + (bottom[k] - top[k]) * t for k in range(3)))
        c.rectangle(0, i, w, 8)
        c.fill()
    return p


def menu_background():
    """1136 x 640: a floodlit ground at dusk, with room for the title, the cricketer and the buttons."""
    p = stripes_background(DESIGN_W, DESIGN_H, cv.NIGHT, (0.26, 0.44, 0.76))
    c = p.ctx
    c.set_source_rgba(1, 1, 1, 0.07)
    for i in range(12):
        cv.polygon(c, [(568, 250), (568 + math.cos(i * 0.52) * 1400, 250 + math.sin(i * 0.52) * 1400),
                       (568 + math.cos(i * 0.52 + 0.2) * 1400, 250 + math.sin(i * 0.52 + 0.2) * 1400)])
        c.fill()
    # Stands and crowd dots.
    c.set_source_rgb(0.16, 0.20, 0.34)
    c.move_to(0, 360)
    c.curve_to(300, 300, 836, 300, 1136, 360)
    c.line_to(1136, 460)
    c.line_to(0, 460)
    c.close_path()
    c.fill()
    for i in range(0, 1136, 14):
        for row in range(4):
            y = 330 + row * 26 + (i * 7 % 11)
            c.set_source_rgb(*((0.9, 0.4, 0.3), (0.95, 0.85, 0.3), (0.4, 0.7, 0.95), (0.9, 0.9, 0.9))[(i // 14 + row) % 4])
            cv.circle(c, i + (row % 2) * 7, y, 4)
            c.fill()
    # Grass bands.
    for i, y in enumerate(range(440, 640, 40)):
        c.set_source_rgb(*(cv.GRASS if i % 2 == 0 else cv.GRASS_LIGHT))
        c.rectangle(0, y, DESIGN_W, 40)
        c.fill()
    c.set_source_rgba(*cv.PITCH, 1.0)
    cv.polygon(c, [(520, 440), (616, 440), (700, 640), (436, 640)])
    c.fill()
    return p


def numbers_strip():
    """Ten equal cells of bold digits 0 to 9, on a transparent background."""
    # 40 px tall: the score board's runs and balls rows are 40 px apart.
    cell_w, cell_h = 30, 40
    p = Picture(cell_w * 10, cell_h)
    c = p.ctx
    for d in range(10):
        cv.text(c, str(d), d * cell_w + cell_w / 2, cell_h / 2, 34, cv.WHITE, cv.INK, outline=5, max_w=cell_w - 6)
    return p


def energy_icon(w, h):
    """The energy badge; the game writes the percentage at (0.65 w, 0.38 h)."""
    p = Picture(w, h)
    c = p.ctx
    cv.rounded_rect(c, h * 0.3, h * 0.2, w - h * 0.3 - 4, h * 0.6, h * 0.3)
    cv.fill_stroke(c, cv.CREAM, cv.INK, 4)
    cv.circle(c, h / 2, h / 2, h / 2 - 4)
    cv.fill_stroke(c, cv.GREEN, cv.INK, 4)
    bolt_glyph(c, h / 2, h / 2, h * 0.3)
    return p


# Ladder cells: the ladder places column c at 1.5 c w and row r at 2.6 H - r h inside a content 3.3 x
# 0.75 H tall, so 189 x 166 centres the three columns and fits the nine rows.
CELL_W, CELL_H = 189, 166


def challenge_cell(n):
    """One ladder cell; the game writes the number at (90, 35) from the bottom left."""
    w, h = CELL_W, CELL_H
    p = Picture(w, h)
    c = p.ctx
    hue = [cv.BLUE, cv.GREEN, cv.ORANGE, cv.PURPLE, cv.RED][(n - 1) % 5]
    cv.panel(c, 4, 4, w - 8, h - 8, hue, radius=24, width=5)
    # Badge behind the number, an emblem above it; the top right corner is left for the padlock.
    cv.circle(c, 90, h - 35, 26)
    cv.fill_stroke(c, cv.CREAM, cv.INK, 4)
    if n % 5 == 0:
        icon_trophy(c, w / 2, 58, 30)
    else:
        ball_glyph(c, w / 2 - 22, 56, 20, cv.RED)
        bat_glyph(c, w / 2 + 26, 58, 34, 30)
    return p


def coming_soon_cell():
    w, h = CELL_W, CELL_H
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.DARK_GREY, radius=24, width=5)
    cv.text(c, "COMING", w / 2, 74, 28, cv.GOLD, max_w=w - 30)
    cv.text(c, "SOON", w / 2, 110, 28, cv.GOLD, max_w=w - 30)
    return p


def lock_frame(step):
    """Lock picture of the unlock animation: 0 shut, 4 fully open and fading. The game centres it on its
    cell, so it is the cell's size with the padlock in the top right corner, clear of the cell's number
    badge (bottom) and of the closing cells' text (middle)."""
    p = Picture(CELL_W, CELL_H)
    c = p.ctx
    if step == 4:
        c.push_group()
    lx, ly = CELL_W - 34, 36
    lock_glyph(c, lx, ly, 18, open_amount=min(1.0, step / 3.0))
    if step >= 2:
        for k in range(6):
            a = k * math.pi / 3
            cv.star(c, lx + 26 * math.cos(a), ly - 4 + 26 * math.sin(a), 4 + step, 2)
            cv.fill_stroke(c, cv.GOLD, None, 0)
    if step == 4:
        c.pop_group_to_source()
        c.paint_with_alpha(0.5)
    return p


def shine(c, w, h):
    c.set_source_rgba(1, 1, 1, 0.12)
    cv.polygon(c, [(0, 0), (w * 0.4, 0), (w * 0.1, h), (0, h)])
    c.fill()


def cross_promo_banner(name, colour, title):
    """A banner as large as the screen allows around it, so that its get-later and play-now buttons (at
    (0.1, 0.05) and (0.5, 0.08) of its size, from the bottom left) lie wholly on it; square, since a JPEG
    has no see-through corners."""
    w, h = CROSS_PROMO_W, CROSS_PROMO_H
    p = Picture(w, h)
    c = p.ctx
    c.set_source_rgb(*colour)
    c.paint()
    for i in range(10):
        c.set_source_rgba(1, 1, 1, 0.06)
        cv.circle(c, 80 + i * 90, 120 + (i % 3) * 60, 40 + i * 4)
        c.fill()
    # A square frame: the banner is a JPEG, so rounded corners would leave the fill showing outside them.
    c.rectangle(5, 5, w - 10, h - 10)
    c.set_source_rgb(*cv.INK)
    c.set_line_width(10)
    c.stroke()
    cv.text(c, title, w / 2, h * 0.35, 80, cv.GOLD, max_w=w - 80)
    cv.text(c, "NEW GAME", w / 2, h * 0.55, 38, cv.WHITE)
    # The band the two buttons stand on.
    c.rectangle(10, h - 100, w - 20, 90)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    return p


CROSS_PROMO_W, CROSS_PROMO_H = 1000, 560


def bubble_picture(index, frame=None):
    """The offer-wall bubble; tap frames wobble and glow."""
    d = 120
    p = Picture(d, d)
    c = p.ctx
    t = 0 if frame is None else frame
    r = 46 + (3 if t % 2 else 0)
    cv.circle(c, d / 2, d / 2, r)
    cv.fill_stroke(c, [cv.CYAN, cv.GOLD, cv.GREEN, cv.ORANGE, cv.PURPLE][(index - 1) % 5], cv.INK, 4)
    cv.circle(c, d / 2 - 16, d / 2 - 16, 10)
    c.set_source_rgba(1, 1, 1, 0.7)
    c.fill()
    cv.text(c, "FREE", d / 2, d / 2 - 6, 26, cv.WHITE)
    coin_glyph(c, d / 2, d / 2 + 22, 12)
    if t:
        c.set_source_rgba(1, 1, 0.6, 0.08 * t)
        cv.circle(c, d / 2, d / 2, r)
        c.fill()
    return p


def help_board():
    """The help overlay's board. The game shows the pages in a 420 px window whose left edge is 74 px
    right of the screen's middle, with the arrows on either side of it up to the screen's right edge: the
    card frame holds the window and the arrows and runs off the right edge, and the left half explains
    where power-ups come from."""
    w, h = DESIGN_W, 560
    p = Picture(w, h)
    c = p.ctx
    # One backdrop under both halves, so nothing of the settings beneath shows between them.
    cv.panel(c, 4, 2, w + 40, h - 4, cv.NAVY, radius=30, width=6, shine=False)
    cv.panel(c, 14, 8, 536, 452, cv.NAVY, radius=26, width=6)
    cv.text(c, "POWER-UPS", 282, 62, 44, cv.GOLD, max_w=480)
    lines = ["Buy them on the power-up", "board before an innings,", "or pick them up on the field",
             "in free play.", "", "Page through them", "with the arrows."]
    for k, line in enumerate(lines):
        cv.text(c, line, 282, 130 + k * 40, 28, cv.WHITE, max_w=490)
    cv.panel(c, 560, 8, w - 560 + 40, h - 16, cv.NAVY, radius=26, width=6)
    return p


def shop_board():
    """The coin shop's board. The game stands its three packs ever higher from left to right (their
    feet at 88, 126 and 171 px from the screen's foot, centred at a quarter, a half and three quarters of
    its width): each stands on a step of its own, so the rise reads as a staircase."""
    w, h = 1000, 560
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.NAVY, radius=26, width=6, shine=False)
    cv.text(c, "COIN SHOP", w / 2, 46, 40, cv.GOLD, max_w=w - 80)
    left = (DESIGN_W - w) / 2
    top = (DESIGN_H + h) / 2  # the board's top edge, from the screen's foot
    for centre_x, foot in ((0.25 * DESIGN_W, 88), (0.5 * DESIGN_W, 126), (0.75 * DESIGN_W, 171)):
        x = centre_x - left - 134
        y = top - foot
        cv.rounded_rect(c, x, y, 268, h - 12 - y, 14)
        cv.fill_stroke(c, cv.BLUE, cv.INK, 4)
        c.rectangle(x + 6, y + 3, 256, 8)
        c.set_source_rgb(*cv.GOLD)
        c.fill()
    return p


def help_page(i):
    """Help page i of nine, 420 pixels wide (the help scroll's page width)."""
    w, h = 420, 400
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 6, 6, w - 12, h - 12, cv.NAVY, radius=24, width=5)
    pages = [
        ("extra_wicket", "EXTRA WICKET", "One more life"),
        ("score_doubler", "SCORE DOUBLER", "Double score at the end"),
        ("easy_balls", "EASY BALLS", "Seven easy deliveries"),
        ("all_fours", "ALL FOURS", "Every hit is a four"),
        ("all_sixes", "ALL SIXES", "Every hit is a six"),
        ("no_stumps", "NO WICKET", "Stumps vanish for a while"),
        ("double_runs", "DOUBLE RUNS", "Runs count twice"),
        ("power_bat", "POWER BAT", "Hit it miles"),
        ("flip_change", "FLAP CHANGE", "Boards swap their runs"),
    ]
    code, title, line = pages[i - 1]
    cv.circle(c, w / 2, 150, 80)
    cv.fill_stroke(c, POWERUP_COLOURS[code], cv.INK, 5)
    powerup_emblem(c, code, w / 2, 150, 50)
    cv.text(c, title, w / 2, 275, 38, cv.GOLD, max_w=w - 40)
    cv.text(c, line, w / 2, 330, 24, cv.WHITE, max_w=w - 40)
    return p


def bag_of_coins(n):
    """A bag centred on its coin box: drawn at 0.8 scale and a little above the picture's centre, so it
    fits between the box's coins band (top) and price band (bottom) and covers neither text."""
    p = Picture(140, 140)
    c = p.ctx
    c.translate(70, 62)
    c.scale(0.8, 0.8)
    c.translate(-70, -77)
    c.new_path()
    c.move_to(40, 40)
    c.curve_to(0, 80, 10, 132, 70, 132)
    c.curve_to(130, 132, 140, 80, 100, 40)
    c.close_path()
    cv.fill_stroke(c, cv.WOOD, cv.INK, 4)
    cv.rounded_rect(c, 45, 22, 50, 22, 8)
    cv.fill_stroke(c, cv.WOOD_DARK, cv.INK, 4)
    for k in range(n + 1):
        coin_glyph(c, 40 + k * 22, 100 - (k % 2) * 12, 16)
    return p


def coin_box(selected):
    w, h = 240, 260
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.GOLD if selected else cv.ORANGE, radius=26, width=5)
    # Bands where the game writes the coins (top) and the price (bottom).
    cv.rounded_rect(c, 20, 24, w - 40, 48, 14)
    cv.fill_stroke(c, cv.NAVY, cv.INK, 3)
    cv.rounded_rect(c, 30, h - 90, w - 60, 50, 14)
    cv.fill_stroke(c, cv.CREAM, cv.INK, 3)
    return p


def build(reg):
    """Adds every menu and overlay picture to the registry."""
    add = reg.add
    W, H = DESIGN_W, DESIGN_H

    # Main menu.
    add("bg.png", menu_background(), sheet=None)
    add("tittle.png", title_logo(), MENU)
    add("kavro_main_menu.png", cricketer(280, 380), None)
    add("kavro.png", cricketer(250, 340, cv.RED), None)
    ball = Picture(56, 56)
    ball_glyph(ball.ctx, 28, 28, 24)
    add("ball.png", ball, MENU)
    strip = Picture(W, 230)
    strip.ctx.move_to(0, 40)
    strip.ctx.curve_to(W * 0.3, 0, W * 0.7, 0, W, 40)
    strip.ctx.line_to(W, 230)
    strip.ctx.line_to(0, 230)
    strip.ctx.close_path()
    strip.ctx.set_source_rgba(1, 1, 1, 0.35)
    strip.ctx.fill_preserve()
    strip.ctx.set_source_rgba(*cv.GOLD, 1)
    strip.ctx.set_line_width(6)
    strip.ctx.stroke()
    add("white-patch.png", strip, None)
    add("achievements.png", round_button(104, cv.PURPLE, icon_trophy), MENU)
    add("leaderboard.png", round_button(104, cv.BLUE, icon_bars), MENU)
    add("settings.png", round_button(104, cv.DARK_GREY, icon_gear), MENU)
    add("games_controller_icon.png", round_button(96, cv.GREEN, icon_pad), MENU)
    # Their centres stand 240 px apart: each is narrower than that, so the two never share a touch.
    add("challenge.png", caption_button(232, 92, "CHALLENGES", cv.ORANGE), MENU)
    add("freeplay.png", caption_button(232, 92, "FREE PLAY", cv.GREEN), MENU)
    add("Energy_icon.png", energy_icon(160, 74), MENU)
    add("quit_game.png", quit_card("QUIT GAME?", 0.6 * DESIGN_H), None)
    add("yes.png", caption_button(130, 84, "YES", cv.GREEN), MENU)
    add("no.png", caption_button(130, 84, "NO", cv.RED), MENU)

    # Settings and help overlays.
    # Wide enough for the help button at 0.85 of the screen's width.
    add("setings_bg_Patch.png", board(980, 500, cv.NAVY, "SETTINGS"), None)
    add("menu_music_on.png", round_button(96, cv.GREEN, lambda c, x, y, r: icon_note(c, x, y, r)), MENU)
    add("menu_music_off.png", round_button(96, cv.GREY, lambda c, x, y, r: icon_note(c, x, y, r, True)), MENU)
    add("big_head_mode.png", head_mode_card(True), MENU)
    add("normal_head_mode.png", head_mode_card(False), MENU)
    add("help.png", round_button(110, cv.BLUE, icon_question), MENU)
    add("back.png", caption_button(130, 74, "BACK", cv.RED), MENU)
    add("help_all_Powerups.png", help_board(), None)
    for i in range(1, 10):
        add("help_powerup_%d.png" % i, help_page(i), None)
    arrow = Picture(72, 96)
    cv.polygon(arrow.ctx, [(60, 8), (60, 88), (10, 48)])
    cv.fill_stroke(arrow.ctx, cv.GOLD, cv.INK, 5)
    add("arrow.png", arrow, MENU)

    # Energy overlay and coin shop.
    add("Energy_icon_popup.png", energy_icon(220, 96), POPUPS)
    add("exit_button.png", round_button(84, cv.RED, icon_cross), POPUPS)
    add("exit_button_pressed.png", round_button(84, cv.CRIMSON, icon_cross), POPUPS)
    add("energy_box_coins.png", energy_offer(True), POPUPS)
    add("energy_box.png", energy_offer(False), POPUPS)
    add("SHOP_bg.png", shop_board(), None)
    add("coin_box.png", coin_box(False), None)
    add("coin_box_select.png", coin_box(True), None)
    add("bag_of_coins.png", bag_of_coins(1), None)
    add("bag_of_coins_2.png", bag_of_coins(2), None)
    add("bag_of_coins_3.png", bag_of_coins(3), None)

    # Cross promotion and offer-wall bubble.
    add("crosspromo/cp_banner_tlpz.jpg", cross_promo_banner("tlpz", cv.PURPLE, "TILE PUZZLE"), None)
    add("crosspromo/cp_banner_skyhero.jpg", cross_promo_banner("skyhero", cv.BLUE, "SKY HERO RUN"), None)
    add("crosspromo/cp_banner_kartrace.jpg", cross_promo_banner("kartrace", cv.RED, "KART RACE"), None)
    add("crosspromo/btn_get_later.png", caption_button(196, 54, "LATER", cv.GREY), None)
    add("crosspromo/btn_play_now.png", caption_button(240, 84, "PLAY NOW", cv.GREEN), None)
    for i in range(1, 6):
        add("bubble/bubble_%d.png" % i, bubble_picture(i), None)
    for f in range(1, 8):
        add("bubble/bubble%d.png" % f, bubble_picture(1, f), None)

    # Challenge ladder and its closing screen.
    add("top_patch.png", top_patch(), None)
    add("challenges.png", title_text(420, 90, "CHALLENGES", cv.GOLD), MENU)
    for n in range(1, 26):
        add("challenge_%d.png" % n, challenge_cell(n), LADDER_CELLS)
    add("challenge_coming_soon.png", coming_soon_cell(), LADDER_CELLS)
    for k in range(5):
        add("lock_%d.png" % k, lock_frame(k), LADDER_LOCKS)
    add("awesome_text.png", title_text(520, 120, "AWESOME!", cv.GOLD), None)

    # Challenge detail popup and the power-up board (its target board and ribbon: ladder_pictures.py).
    patch = Picture(W, 190)
    patch.ctx.set_source_rgba(*cv.NAVY, 0.85)
    patch.ctx.paint()
    patch.ctx.set_source_rgba(*cv.GOLD, 1)
    patch.ctx.rectangle(0, 0, W, 6)
    patch.ctx.rectangle(0, 184, W, 6)
    patch.ctx.fill()
    add("power_up_patch.png", patch, None)
    add("play_button.png", round_button(150, cv.GREEN, icon_play), None)
    add("extra_life.png", powerup_button("extra_wicket", "EXTRA WICKET"), None)
    add("2x.png", powerup_button("score_doubler", "DOUBLER"), None)
    add("easy_balls.png", powerup_button("easy_balls", "EASY BALLS"), None)
    add("easy_balls_disable.png", powerup_button("easy_balls", "EASY BALLS", True), None)
    add("all_four.png", powerup_button("all_fours", "ALL FOURS"), None)
    add("all_four_disable.png", powerup_button("all_fours", "ALL FOURS", True), None)
    add("all_six.png", powerup_button("all_sixes", "ALL SIXES"), None)
    add("all_six_disable.png", powerup_button("all_sixes", "ALL SIXES", True), None)
    done = Picture(64, 64)
    cv.circle(done.ctx, 32, 32, 28)
    cv.fill_stroke(done.ctx, cv.GREEN, cv.INK, 4)
    icon_tick(done.ctx, 32, 34, 18)
    add("purchace_done.png", done, POWERUPS)

    # Match popups and end screens: popup_pictures.py.


def title_logo():
    w, h = 560, 230
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 20, 40, w - 40, h - 70, cv.NAVY, radius=40, width=6)
    cv.text(c, "CRICKET", w / 2, 105, 96, cv.GOLD, cv.INK, outline=10, max_w=w - 90)
    cv.text(c, "POWER HITTER", w / 2, 172, 40, cv.WHITE, cv.INK, outline=6, max_w=w - 120)
    ball_glyph(c, w - 48, 52, 30)
    return p


# The quit questions' yes and no buttons stand at a quarter of the screen's height or a little lower:
# their boards reach down below them, so the buttons sit on the board and hide what is beneath.
QUIT_BUTTONS_FOOT = 70
QUIT_BOARD_TOP = 530


def quit_card(caption, centre_y):
    """A quit question centred at centre_y (from the screen's foot): a board from just below the yes and
    no buttons up to QUIT_BOARD_TOP, the question in its upper half; the picture is see-through above
    the board, since the game centres the picture and the buttons lie far below the question."""
    w = 760
    h = int(2 * (centre_y - QUIT_BUTTONS_FOOT))
    top = h / 2 - (QUIT_BOARD_TOP - centre_y)
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, top, w - 8, h - 4 - top, cv.NAVY, radius=34, width=6)
    cv.text(c, caption, w / 2, top + (h - top) * 0.32, 52, cv.GOLD, max_w=w - 60)
    return p


def head_mode_card(big):
    w, h = 220, 220
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.ORANGE if big else cv.BLUE, radius=30, width=5)
    r = 62 if big else 38
    cv.circle(c, w / 2, 96, r)
    cv.fill_stroke(c, cv.SKIN, cv.INK, 5)
    c.new_path()
    c.arc(w / 2, 90, r + 2, math.pi, 2 * math.pi)
    c.close_path()
    cv.fill_stroke(c, cv.NAVY, cv.INK, 5)
    # Each picture shows the state it stands for: the button shows "ON" while the big head is on.
    cv.text(c, "BIG HEAD: ON" if big else "BIG HEAD: OFF", w / 2, h - 30, 26, cv.WHITE, max_w=w - 24)
    return p


def energy_offer(for_coins):
    """Refill offers: coins (texts at (150, 50) and (130, 110)) or video (text at (200, 100)). The coins
    offer is no taller than its texts need: its top edge stays below the refill timer's caption."""
    w, h = (280, 156) if for_coins else (320, 170)
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.GOLD if for_coins else cv.GREEN, radius=28, width=5)
    if for_coins:
        coin_glyph(c, 50, 54, 28)
        bolt_glyph(c, 50, h - 46, 24)
    else:
        cv.rounded_rect(c, 26, 40, 90, 64, 12)
        cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 4)
        icon_play(c, 74, 72, 18)
        bolt_glyph(c, 60, h - 36, 22)
    return p


def video_button():
    p = Picture(130, 130)
    c = p.ctx
    cv.circle(c, 65, 65, 60)
    cv.fill_stroke(c, cv.GREEN, cv.INK, 5)
    cv.rounded_rect(c, 30, 40, 70, 50, 10)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 4)
    icon_play(c, 68, 65, 15)
    return p


def top_patch():
    w, h = DESIGN_W, 140
    p = Picture(w, h)
    c = p.ctx
    c.set_source_rgba(*cv.NAVY, 0.9)
    c.move_to(0, 0)
    c.line_to(w, 0)
    c.line_to(w, h - 30)
    c.curve_to(w * 0.7, h, w * 0.3, h, 0, h - 30)
    c.close_path()
    c.fill_preserve()
    c.set_source_rgb(*cv.GOLD)
    c.set_line_width(6)
    c.stroke()
    return p
