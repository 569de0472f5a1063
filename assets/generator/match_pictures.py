"""The match: stadium, crowd, floodlights, ball, marker, stumps, run boards, score board, HUD, pick-ups,
banners and celebrations. Sizes here carry gameplay (see the constants)."""

import math

import canvas as cv
from canvas import Picture
import ui_pictures as ui

START = "ss2"          # frames the popups also use, loaded at start
MATCH = "ss4"          # the match's own frames
EFFECTS = "ss6"        # pick-up vanishing animations
BOARDS = "ss4_2"       # run boards and hinges ("_2.png")

W, H = 1136, 640
GROUND_Y = 20          # the ground edge of the physics world: y = 0.625 m

# The ball's width sets its radius (9.5 px) and mass; the bounce points of every delivery row were
# measured with this width.
BALL_SIZE = 19
# The stumps stand at the left edge on the ground line, anchored at their bottom left; their box is the
# wicket: a ball picture that overlaps it is out.
STUMPS_W, STUMPS_H = 56, 112
# Run boards: every board body takes the 1-run picture's size and the hinges stack at the sums of the
# board heights. A quarter of the screen height each puts the hinges at 160, 320, 480 and 640 px, so
# each board hangs across the exit zone whose runs it shows (zones split at quarters of the height);
# the joint, 59 px above a board's centre and 10 px below its hinge's, tucks the board's top under
# the hinge picture.
BOARD_W, BOARD_H = 38, 160
HINGE_W, HINGE_H = 30, 24
SCOREBOARD_W, SCOREBOARD_H = 480, 240


def _anim_phase(i):
    """Scale and opacity of frame i (1..8) of an appear-hold-leave animation."""
    return {1: (0.35, 0.5), 2: (0.75, 0.85), 3: (1.12, 1.0), 4: (1.0, 1.0),
            5: (1.0, 1.0), 6: (1.08, 0.75), 7: (1.2, 0.45), 8: (1.35, 0.15)}[i]


def banner_strip(i, caption, fill, band, h=220, rays=False, high=False):
    """Frame i of a full-width caption animation (the game cuts it to screen width x picture height).
    high: a speed banner, centred by the game at 0.75 of the screen's height, over the score board: its
    band runs along the picture's top, over the floodlights and the board's top edge, and leaves the
    board's texts and figures in view (a taller picture would cost a full screen's width of memory per
    frame)."""
    p = Picture(W, h)
    c = p.ctx
    mid = 23 if high else h / 2
    band_h = 40 if high else h * 0.56
    scale, alpha = _anim_phase(i)
    c.push_group()
    if rays:
        c.save()
        c.translate(W / 2, h / 2)
        c.rotate(i * 0.12)
        for k in range(16):
            a = k * math.pi / 8
            cv.polygon(c, [(0, 0), (math.cos(a) * 700, math.sin(a) * 700),
                           (math.cos(a + 0.14) * 700, math.sin(a + 0.14) * 700)])
            c.set_source_rgba(*band, 0.35)
            c.fill()
        c.restore()
    else:
        slide = {1: -700, 2: -260, 3: 0, 4: 0, 5: 0, 6: 120, 7: 380, 8: 760}[i]
        c.save()
        c.translate(slide, 0)
        cv.polygon(c, [(80, mid - band_h / 2), (W - 80, mid - band_h / 2), (W - 40, mid),
                       (W - 80, mid + band_h / 2), (80, mid + band_h / 2), (40, mid)])
        cv.fill_stroke(c, band, cv.INK, 6)
        c.restore()
    c.save()
    c.translate(W / 2, mid)
    c.scale(scale, scale)
    size = band_h * 0.82 if high else h * 0.46
    cv.text(c, caption, 0, 0, size, fill, cv.INK, outline=size * 0.1, max_w=W * 0.8)
    c.restore()
    c.pop_group_to_source()
    c.paint_with_alpha(alpha)
    return p


def ready_go(i, caption, fill):
    p = Picture(420, 170)
    c = p.ctx
    scale, alpha = _anim_phase(i)
    c.push_group()
    c.translate(210, 85)
    c.scale(scale, scale)
    cv.text(c, caption, 0, 0, 100, fill, cv.INK, outline=10, max_w=380)
    c.pop_group_to_source()
    c.paint_with_alpha(alpha)
    return p


def ball_white():
    p = Picture(BALL_SIZE, BALL_SIZE)
    c = p.ctx
    r = BALL_SIZE / 2.0
    cv.circle(c, r, r, r - 0.75)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 1.5)
    c.new_path()
    c.arc(r - 11, r, 10.5, -0.55, 0.55)
    c.set_source_rgb(*cv.RED)
    c.set_line_width(1.2)
    c.stroke()
    return p


def ball_shadow():
    p = Picture(24, 8)
    c = p.ctx
    c.save()
    c.translate(12, 4)
    c.scale(11, 3.5)
    cv.circle(c, 0, 0, 1)
    c.restore()
    c.set_source_rgba(0, 0, 0, 0.45)
    c.fill()
    return p


def cross_hair(i):
    """The bowling marker, a target painted on the pitch; four frames pulse its rings."""
    p = Picture(64, 32)
    c = p.ctx
    grow = (0.0, 0.12, 0.24, 0.12)[i]
    for k, (r, col) in enumerate(((30, cv.RED), (20, cv.WHITE), (10, cv.RED))):
        c.save()
        c.translate(32, 16)
        c.scale(1.0, 0.45)
        cv.circle(c, 0, 0, r * (1.0 - 0.1 * k + grow * (1 - k / 3.0)))
        c.restore()
        c.set_source_rgba(*col, 0.9)
        c.fill_preserve()
        c.set_source_rgba(*cv.INK, 0.8)
        c.set_line_width(1.5)
        c.stroke()
    return p


def stumps(i):
    """Frame 1 standing; 2..4 struck: bails fly off and the stumps lean back."""
    p = Picture(STUMPS_W, STUMPS_H)
    c = p.ctx
    lean = (0, 6, 12, 16)[i - 1]
    for k, x in enumerate((16, 28, 40)):
        c.save()
        c.translate(x, STUMPS_H)
        c.rotate(math.radians(-lean * (1.0 - 0.3 * k)))
        cv.rounded_rect(c, -3.5, -(STUMPS_H - 10), 7, STUMPS_H - 10, 3)
        cv.fill_stroke(c, cv.CREAM, cv.INK, 2)
        c.restore()
    # Bails: on top, then flying up and away.
    fly = (0, 8, 4, 0)[i - 1]
    for k, x in enumerate((22, 34)):
        if i == 1:
            bx, by, rot = x, 8, 0
        else:
            bx, by, rot = x - (i - 1) * (6 + 4 * k), max(2, 8 - fly - k * 3), (i - 1) * (30 + 20 * k)
        c.save()
        c.translate(bx, by)
        c.rotate(math.radians(-rot))
        cv.rounded_rect(c, -7, -2.5, 14, 5, 2)
        cv.fill_stroke(c, cv.WOOD, cv.INK, 1.5)
        c.restore()
    return p


def floodlight(on):
    """A floodlight; the first stands 86 px right of the pause button's centre, so both stay narrower
    than that together and never share a touch."""
    p = Picture(90, 70)
    c = p.ctx
    cv.rounded_rect(c, 4, 6, 82, 50, 8)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 3)
    for row in range(2):
        for col in range(4):
            cx, cy = 18 + col * 18, 20 + row * 22
            if on:
                c.set_source_rgba(1, 1, 0.7, 0.35)
                cv.circle(c, cx, cy, 9.5)
                c.fill()
            cv.circle(c, cx, cy, 7)
            cv.fill_stroke(c, (1.0, 0.98, 0.75) if on else cv.GREY, cv.INK, 1.5)
    c.rectangle(40, 56, 10, 14)
    c.set_source_rgb(*cv.DARK_GREY)
    c.fill()
    return p


def crowd_dots(c, top, bottom, cheering, seed):
    colours = [(0.92, 0.35, 0.30), (0.96, 0.84, 0.30), (0.35, 0.62, 0.95), (0.92, 0.92, 0.92),
               (0.30, 0.75, 0.40), (0.95, 0.55, 0.20)]
    row = 0
    y = bottom
    while y > top:
        for i in range(0, W + 16, 16):
            x = i + (8 if row % 2 else 0)
            col = colours[(i // 16 * 7 + row * 3 + seed) % len(colours)]
            lift = 6 if cheering and (i // 16 + row) % 3 == 0 else 0
            cv.circle(c, x, y - 6 - lift, 5)
            c.set_source_rgb(0.85, 0.66, 0.5)
            c.fill()
            cv.rounded_rect(c, x - 6, y - 2 - lift, 12, 10, 4)
            c.set_source_rgb(*col)
            c.fill()
            if cheering and (i // 16 + row) % 3 == 0:
                c.move_to(x - 5, y - 2 - lift)
                c.line_to(x - 9, y - 16 - lift)
                c.move_to(x + 5, y - 2 - lift)
                c.line_to(x + 9, y - 16 - lift)
                c.set_source_rgb(0.85, 0.66, 0.5)
                c.set_line_width(2.5)
                c.stroke()
        y -= 18
        row += 1


FLOODLIGHTS = [(170, 0.89), (340, 0.875), (782, 0.875), (952, 0.895)]


def stadium():
    """1136 x 640, drawn bottom-up: ground edge at y = 20, outfield, boundary rope, stands, sky, towers."""
    p = Picture(W, H)
    c = p.ctx
    # Night sky.
    for y in range(0, H, 8):
        t = y / float(H)
        c.set_source_rgb(0.05 + 0.20 * t, 0.09 + 0.25 * t, 0.25 + 0.35 * t)
        c.rectangle(0, y, W, 8)
        c.fill()
    # Floodlight towers under the lamp heads the game places.
    for x, fy in FLOODLIGHTS:
        top = H - fy * H + 30
        cv.polygon(c, [(x - 5, top), (x + 5, top), (x + 12, H - 300), (x - 12, H - 300)])
        cv.fill_stroke(c, (0.30, 0.32, 0.38), cv.INK, 2)
        for k in range(int(top) + 20, H - 300, 26):
            c.move_to(x - 8, k)
            c.line_to(x + 8, k + 13)
        c.set_source_rgba(0.2, 0.2, 0.25, 1)
        c.set_line_width(1.5)
        c.stroke()
    # Stands: two tiers with a roof line.
    c.set_source_rgb(0.20, 0.22, 0.32)
    c.rectangle(0, H - 420, W, 150)
    c.fill()
    c.set_source_rgb(0.14, 0.16, 0.26)
    c.rectangle(0, H - 300, W, 60)
    c.fill()
    crowd_dots(c, H - 410, H - 282, False, 0)
    crowd_dots(c, H - 296, H - 246, False, 3)
    c.set_source_rgb(0.55, 0.10, 0.14)
    c.rectangle(0, H - 282, W, 10)
    c.fill()
    # Advertising hoardings along the boundary.
    c.set_source_rgb(*cv.NAVY)
    c.rectangle(0, H - 246, W, 26)
    c.fill()
    for k in range(0, W, 190):
        cv.text(c, "CRICKET", k + 95, H - 233, 16, cv.GOLD, None)
    # Outfield in mown bands, seen side-on.
    top = H - 220
    for k, y in enumerate(range(top, H, 22)):
        c.set_source_rgb(*(cv.GRASS if k % 2 == 0 else cv.GRASS_LIGHT))
        c.rectangle(0, y, W, 22)
        c.fill()
    c.set_source_rgba(1, 1, 1, 0.8)
    c.rectangle(0, top + 6, W, 3)
    c.fill()
    # The pitch strip along the bottom; its far edge is the ground line the ball rolls on.
    pitch_top = H - GROUND_Y - 46
    c.set_source_rgb(*cv.PITCH)
    c.rectangle(0, pitch_top, W, 46 + GROUND_Y)
    c.fill()
    c.set_source_rgb(0.74, 0.63, 0.40)
    c.rectangle(0, H - GROUND_Y, W, GROUND_Y)
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.9)
    for x in (92, 1010):
        c.rectangle(x, pitch_top, 4, 46 + GROUND_Y)
    c.fill()
    return p


def stadium_crowd():
    """The cheering crowd over the stands, shown in flashes after a boundary."""
    p = Picture(W, H)
    c = p.ctx
    crowd_dots(c, H - 410, H - 282, True, 1)
    for k in range(0, W, 140):
        c.move_to(k + 40, H - 330)
        c.line_to(k + 40, H - 380)
        c.set_source_rgb(*cv.INK)
        c.set_line_width(2)
        c.stroke()
        cv.polygon(c, [(k + 40, H - 380), (k + 80, H - 370), (k + 40, H - 358)])
        c.set_source_rgb(*(cv.ORANGE, cv.BLUE, cv.GREEN)[(k // 140) % 3])
        c.fill()
    return p


def scoreboard():
    """The HUD board; runs and balls rows at +20 and -20 px, fours and sixes at -70 px from the centre,
    and the text window around h / 3.3 above the centre."""
    w, h = SCOREBOARD_W, SCOREBOARD_H
    p = Picture(w, h)
    c = p.ctx
    cv.panel(c, 4, 4, w - 8, h - 8, cv.NAVY, radius=26, width=6)
    # The trapezoid window of the scrolling text.
    b = w / 2.0
    cy = h / 2 - h / 3.3
    cv.polygon(c, [(b - (b - 90), cy - 36), (b + (b - 90), cy - 36), (b + (b - 15), cy + 36),
                   (b - (b - 15), cy + 36)])
    # A header in the board's own colours, not a dark screen: it reads as finished with no text in it
    # (the summary and the level information write theirs lower down).
    cv.fill_stroke(c, cv.BLUE, cv.GOLD, 3)
    c.set_source_rgba(1, 1, 1, 0.12)
    cv.polygon(c, [(b - (b - 90), cy - 36), (b + (b - 90), cy - 36), (b + (b - 60), cy - 6),
                   (b - (b - 60), cy - 6)])
    c.fill()
    # No row bands: the HUD writes three rows and the summary four lines at other heights.
    return p


def caption(text, w, fill=cv.GOLD):
    p = Picture(w, 36)
    cv.text(p.ctx, text, w / 2, 18, 28, fill, cv.INK, outline=4, max_w=w - 6)
    return p


def hud_icon(code, d=84):
    """A HUD power-up icon; the game writes the deliveries left in black at (55, 20) or (55, 15), on
    the light badge at the bottom right."""
    p = Picture(d, d)
    c = p.ctx
    cv.circle(c, d / 2, d / 2, d / 2 - 3)
    cv.fill_stroke(c, ui.POWERUP_COLOURS[code], cv.INK, 4)
    ui.powerup_emblem(c, code, d * 0.4, d * 0.4, d * 0.22)
    if code not in ("extra_wicket", "score_doubler"):     # these two carry no count
        cv.circle(c, 55, d - 18, 14)
        cv.fill_stroke(c, cv.CREAM, cv.INK, 3)
    return p


def pickup(code, d=90):
    p = Picture(d, d)
    c = p.ctx
    c.set_source_rgba(1, 1, 0.6, 0.35)
    cv.circle(c, d / 2, d / 2, d / 2 - 1)
    c.fill()
    cv.circle(c, d / 2, d / 2, d / 2 - 9)
    cv.fill_stroke(c, ui.POWERUP_COLOURS[code], cv.WHITE, 4)
    ui.powerup_emblem(c, code, d / 2, d / 2, d * 0.24)
    return p


def pickup_vanish(code, i, d=90):
    """Frame i (1..6) of a collected pick-up: it swells, sparkles and fades."""
    p = Picture(d, d)
    c = p.ctx
    c.push_group()
    s = 1.0 + 0.08 * i
    c.translate(d / 2, d / 2)
    c.scale(s * 0.85, s * 0.85)
    cv.circle(c, 0, 0, d / 2 - 9)
    cv.fill_stroke(c, ui.POWERUP_COLOURS[code], cv.WHITE, 4)
    ui.powerup_emblem(c, code, 0, 0, d * 0.24)
    for k in range(8):
        a = k * math.pi / 4 + i * 0.2
        cv.star(c, math.cos(a) * (20 + 4 * i), math.sin(a) * (20 + 4 * i), 6, 2.5)
        c.set_source_rgb(*cv.GOLD)
        c.fill()
    c.pop_group_to_source()
    c.paint_with_alpha(max(0.1, 1.0 - (i - 1) * 0.17))
    return p


def run_board(value):
    """A hinged board on the right edge; bright colours, since the game tints the boards grey."""
    p = Picture(BOARD_W, BOARD_H)
    c = p.ctx
    fill = {1: cv.WHITE, 2: (0.6, 0.95, 1.0), 4: (1.0, 0.95, 0.45), 6: (1.0, 0.7, 0.4)}[value]
    cv.rounded_rect(c, 2, 2, BOARD_W - 4, BOARD_H - 4, 6)
    cv.fill_stroke(c, fill, cv.INK, 3)
    c.rectangle(BOARD_W / 2 - 3, 2, 6, 12)
    c.set_source_rgb(*cv.DARK_GREY)
    c.fill()
    cv.text(c, str(value), BOARD_W / 2, BOARD_H / 2 + 4, 36, cv.RED if value >= 4 else cv.NAVY, cv.INK,
            outline=3)
    return p


def hinge():
    p = Picture(HINGE_W, HINGE_H)
    c = p.ctx
    cv.rounded_rect(c, 2, 2, HINGE_W - 4, HINGE_H - 4, 5)
    cv.fill_stroke(c, cv.GREY, cv.INK, 2)
    cv.circle(c, HINGE_W / 2, HINGE_H / 2, 4)
    c.set_source_rgb(*cv.INK)
    c.fill()
    return p


def build(reg):
    add = reg.add
    add("stadium-image.png", stadium(), None)
    add("stadium-crowd.png", stadium_crowd(), None)
    add("light_on.png", floodlight(True), MATCH)
    add("light_off.png", floodlight(False), MATCH)
    add("numbers.png", ui.numbers_strip(), None)
    add("ball_white.png", ball_white(), MATCH, file=False)
    add("ball_shadow.png", ball_shadow(), MATCH, file=False)
    for i in range(4):
        add("cross_hair_%d.png" % i, cross_hair(i), MATCH, file=False)
    for i in range(1, 5):
        add("stumps_%d.png" % i, stumps(i), MATCH, file=False)
    add("scoreboard.png", scoreboard(), START)
    add("runs.png", caption("RUNS", 120), MATCH)
    add("balls.png", caption("BALLS", 120), MATCH)
    add("four.png", caption("4s", 70, cv.WHITE), MATCH)
    add("six.png", caption("6s", 70, cv.WHITE), MATCH)
    add("pause_button.png", ui.round_button(80, cv.ORANGE, ui.icon_pause), START)
    for i in range(1, 9):
        add("Ready_%d.png" % i, ready_go(i, "READY", cv.GOLD), MATCH, file=False)
        add("go_%d.png" % i, ready_go(i, "GO!", cv.GREEN), MATCH, file=False)
    for n, code in enumerate(("extra_wicket", "score_doubler", "easy_balls", "all_fours", "all_sixes"), 1):
        add("HUD_Powerup_%d.png" % n, hud_icon(code), MATCH)
    pickups = (("no_stumps", "pickupNoStumps", "no-stumps_"), ("double_runs", "pickupDoubleRuns", "X2_"),
               ("power_bat", "pickupPowerBat", "power_bat_"), ("flip_change", "pickupFlapChange", "flip_change_"))
    for code, field_name, prefix in pickups:
        add(code + ".png", hud_icon(code), MATCH)
        add(field_name + ".png", pickup(code), MATCH)
        for i in range(1, 7):
            add("%s%d.png" % (prefix, i), pickup_vanish(code, i), EFFECTS, file=False)
    for v in (1, 2, 4, 6):
        add("%dright_2.png" % v, run_board(v), BOARDS, file=False)
    add("hinge_2.png", hinge(), BOARDS, file=False)
    strips = (("4_effects_", "FOUR!", cv.GOLD, cv.BLUE, True), ("6_effects_", "SIX!", cv.ORANGE, cv.RED, True),
              ("faster_", "FASTER!", cv.WHITE, cv.ORANGE, False, True),
              ("hyper_", "HYPER SPEED!", cv.GOLD, cv.RED, False, True),
              ("easy_ball_", "EASY BALLS", cv.WHITE, cv.GREEN, False),
              ("all_fours_", "ALL FOURS", cv.GOLD, cv.BLUE, False),
              ("all_sixes_", "ALL SIXES", cv.GOLD, cv.ORANGE, False),
              ("extra_life_", "EXTRA WICKET!", cv.WHITE, cv.RED, False),
              ("score_doubler_", "SCORE DOUBLED!", cv.GOLD, cv.PURPLE, False))
    for prefix, text, fill, band, rays, *high in strips:
        for i in range(1, 9):
            add("%s%d.png" % (prefix, i), banner_strip(i, text, fill, band, rays=rays, high=bool(high)), None)
