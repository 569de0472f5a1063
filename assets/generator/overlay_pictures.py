"""Pictures of the shared overlays whose drawing follows where the game writes its texts on them: the
coins button, the energy overlay's board and the refill timer patch."""

import canvas as cv
from canvas import Picture
from ui_pictures import MENU, POPUPS, board, coin_glyph


def coins_plus(w, h):
    """The coins button. The game centres the balance (size 25, slanted) at (70, 50) from the bottom
    left, so a balance grows both ways from x = 70: the coin starts at w - 1.25 h, far enough right that
    seven digits (14 to 126 px) stay clear of it, with the plus after it."""
    p = Picture(w, h)
    c = p.ctx
    # The text field is centred on the balance's point (70, 50 from the foot) and runs under the coin.
    field_h = h * 0.6
    cv.rounded_rect(c, 4, (h - 50) - field_h / 2, 2 * (70 - 4), field_h, field_h / 2)
    cv.fill_stroke(c, cv.CREAM, cv.INK, 4)
    coin_glyph(c, w - h * 0.95, h / 2, h * 0.3)
    cv.circle(c, w - h * 0.32, h / 2, h * 0.28)
    cv.fill_stroke(c, cv.GREEN, cv.INK, 4)
    cv.text(c, "+", w - h * 0.32, h / 2, h * 0.5, cv.WHITE)
    return p


def energy_patch():
    """The energy overlay's board, without a title: its top edge lies under the overlay's energy icon,
    which heads it, and the countdown, the timer patch and the two offers fill the rest."""
    return board(820, 420, cv.NAVY)


def timer_patch():
    """The refill timer's patch. The countdown is written just above it, so the patch reads as its
    caption. The caption fills only the picture's upper part: the ladder places the patch lower than the
    other scenes, where the refill-for-coins offer's top edge reaches the lower part."""
    p = Picture(320, 84)
    cv.panel(p.ctx, 3, 3, 314, 50, cv.CREAM, radius=24, width=4)
    cv.text(p.ctx, "TILL NEXT REFILL", 160, 28, 26, cv.ORANGE)
    return p


def build(reg):
    """Adds the shared overlays' own pictures to the registry."""
    reg.add("Coins_plus.png", coins_plus(232, 80), MENU)
    reg.add("energy_patch.png", energy_patch(), None)
    reg.add("timer_patch.png", timer_patch(), POPUPS)
