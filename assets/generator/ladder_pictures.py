"""The challenge ladder's own pictures: the detail popup's target board and power-up ribbon, and the
closing screen's message board. Sizes follow the popup's layout, where the target board (centre at 0.75
of the screen height) and the ribbon in front of its lower edge (0.58) sit over the row of power-up
buttons."""

import canvas as cv
from canvas import Picture


def target_board():
    """The board behind the challenge's target text: 720 x 210, room for two slanted lines of 42 px text
    (the text wraps at 0.8 of the board's width and rises to the right); the ribbon below covers its
    lower edge."""
    w, h = 720, 210
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.CREAM, radius=30, width=6)
    cv.rounded_rect(c, 16, 16, w - 32, h - 32, 20)
    cv.rgb(c, cv.GOLD)
    c.set_line_width(3)
    c.stroke()
    return p


def power_up_ribbon():
    """The "POWER-UPS" ribbon over the row of power-up buttons, also the match's power-up board title."""
    w, h = 460, 80
    p = Picture(w, h)
    c = p.ctx
    # Ribbon ends folded behind the middle band.
    for x0, x1 in ((4, 70), (w - 4, w - 70)):
        cv.polygon(c, [(x0, 18), (x1, 18), (x1, h - 6), (x0, h - 6), (x0 + (x1 - x0) * 0.35, (h + 12) / 2)])
        cv.fill_stroke(c, cv.CRIMSON, cv.INK, 4)
    cv.panel(c, 44, 4, w - 88, h - 18, cv.RED, radius=14, width=4)
    cv.text(c, "POWER-UPS", w / 2, (h - 14) / 2 + 2, 38, cv.GOLD, max_w=w - 130)
    return p


def closing_board():
    """The closing screen's message under "AWESOME!": every challenge is done, more are coming."""
    w, h = 620, 260
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.NAVY, radius=26, width=6)
    cv.text(c, "ALL 25 CHALLENGES", w / 2, 110, 42, cv.GOLD, max_w=w - 60)
    cv.text(c, "COMPLETE", w / 2, 160, 42, cv.GOLD, max_w=w - 60)
    cv.text(c, "More challenges are on their way", w / 2, 214, 26, cv.WHITE, max_w=w - 60)
    return p


def build(reg):
    """Adds the ladder's pictures to the registry."""
    reg.add("challenge_text.png", target_board(), None)
    reg.add("powerup_board.png", power_up_ribbon(), None)
    reg.add("text_patch.png", closing_board(), None)
