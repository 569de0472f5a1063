"""The match's popups and end screens: the pause title and its round buttons, the quit questions, the
save-me offer (title, price patch, video and coin buttons), the score box and titles of the challenge
screens, the in-game help panel and the tap-to-continue line. Sizes follow the popups' layout: the
save-me coin button (centre 100 px right of the middle at a quarter of the height) sits above its price
patch (centre 140 px right at 0.16 of the height), clear of the patch's border: the patch is drawn as a
band around the price line in the lower middle of its picture, the coin in the upper part of its own."""

import canvas as cv
from canvas import Picture
from ui_pictures import (DESIGN_H, POPUPS, board, coin_glyph, icon_gear, icon_home, icon_next, icon_play, icon_retry,
                         quit_card, round_button, title_text, video_button)


def price_patch():
    """The save-me price: the number on the left (drawn by the game at (80, 40)), a coin on the right."""
    p = Picture(210, 84)
    # The price line is 40 px above the picture's foot; the band stays within 20 px of it.
    cv.panel(p.ctx, 3, 20, 204, 46, cv.CREAM, radius=22, width=4)
    coin_glyph(p.ctx, 162, 43, 18)
    return p


def coin_button():
    """The save-me coin button: the coin drawn 10 px above the picture's centre, so its lower edge stays
    above the price patch beneath it, and a see-through picture large enough to take the touches on
    the price patch too (coin and price are one offer), yet narrower than the gap to the video button."""
    w, h = 268, 200
    p = Picture(w, h)
    coin_glyph(p.ctx, w / 2, h / 2 - 10, 36)
    return p


def score_box():
    """The coins won on the challenge screens; the game writes the number at 0.7 of its width."""
    p = Picture(420, 110)
    cv.panel(p.ctx, 4, 4, 412, 102, cv.CREAM, radius=30, width=5)
    coin_glyph(p.ctx, 60, 55, 34)
    cv.text(p.ctx, "COINS", 170, 55, 30, cv.ORANGE)
    return p


def failed_plaque():
    """The challenge failed title. It stands where the match's score board is, so it is a plaque that
    covers the whole board (480 x 240 around the same point), the title across its middle."""
    w, h = 540, 280
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.NAVY, radius=30, width=6)
    cv.text(c, "CHALLENGE", w / 2, h * 0.36, 64, cv.RED, cv.INK, outline=6, max_w=w - 60)
    cv.text(c, "FAILED", w / 2, h * 0.66, 64, cv.RED, cv.INK, outline=6, max_w=w - 60)
    return p


def help_panel():
    """The in-game help panel. The game writes its texts in a box of half the picture's height, centred a
    quarter (lower panel) or 0.3 (upper panel) of the height above its foot, so the patch is a band over
    the lower part, with a margin left and below so that at the screen's corner its border stays on
    screen; the part above is see-through."""
    w, h = 720, 260
    p = Picture(w, h)
    c = p.ctx
    top, foot, left = h - 152, 8, 14
    cv.panel(c, left, top, w - left - 8, h - foot - top, cv.CREAM, radius=30, width=6)
    cv.rounded_rect(c, left + 14, top + 14, w - left - 8 - 28, h - foot - top - 28, 20)
    c.set_source_rgba(1, 1, 1, 0.10)
    c.set_line_width(3)
    c.stroke()
    return p


def build(reg):
    add = reg.add
    add("pause_text.png", title_text(340, 100, "PAUSED", cv.GOLD), POPUPS)
    add("play.png", round_button(110, cv.GREEN, icon_play), POPUPS)
    add("home.png", round_button(110, cv.BLUE, icon_home), POPUPS)
    add("retry.png", round_button(110, cv.ORANGE, icon_retry), POPUPS)
    add("next.png", round_button(110, cv.GREEN, icon_next), POPUPS)
    add("setting_button.png", round_button(110, cv.DARK_GREY, icon_gear), POPUPS)
    add("quit_endless.png", quit_card("QUIT THE INNINGS?", 0.55 * DESIGN_H), None)
    add("quite_challenge.png", quit_card("QUIT THE CHALLENGE?", 0.5 * DESIGN_H), POPUPS)
    add("save_me_text.png", title_text(560, 120, "SAVE ME!", cv.GOLD), None)
    add("coins_patch.png", price_patch(), None)
    add("video_button.png", video_button(), POPUPS)
    add("coin.png", coin_button(), POPUPS)
    add("score_box.png", score_box(), POPUPS)
    add("level-complete_bg_patch.png", board(900, 420, cv.NAVY), None)
    add("challenge_complete.png", title_text(620, 120, "CHALLENGE COMPLETE", cv.GOLD), POPUPS)
    add("challenge_failed.png", failed_plaque(), POPUPS)
    add("tap_to_continue.png", title_text(440, 64, "TAP TO CONTINUE", cv.WHITE), POPUPS)
    add("tutorial_popup.png", help_panel(), None)
