"""The batsman: his pictures (normal and big head) and the bat shapes of every moment of a shot.

ONE table, POSES, places the bat in every picture; the pictures draw the blade from it and the shape
files take their polygons from it, so the drawn bat and the physics bat cannot disagree.

Coordinate frame of the table and of the shape files: pixels, origin at the batsman's anchor point,
x to the right (towards the bowler), y up. The game puts the anchor (and the bat body) at
(250, 170) px, so a table point (x, y) is the screen point (250 + x, 170 + y) and the ground line
(y = 20 px on screen) is y = -150 here. The ball reaches the batsman's line (screen x = 250, table
x = 0) at screen heights of about 30 to 140 px (table y = -140 to -30).

A pose is (hands x, hands y, bat angle): the angle is in degrees, counter-clockwise from +x, and points
from the hands along the handle to the toe. The blade is the part of the bat from HANDLE_LEN to
HANDLE_LEN + BLADE_LEN from the hands, BLADE_W wide; its rectangle is the bat's polygon.

To tune the swing, edit the rows of DRIVE and LOFT (one row per picture) and rerun the build; the
generator validates every polygon for Box2D, `sweep.py` estimates the timing window of each delivery,
and `build/bin/autoplay --sweep` measures the real match (its summary shows each row's holes and the
windows of each run value). The playability tests hold the swing to those measures.
"""

import math

import atlas
import canvas as cv
from canvas import Picture
import manifest

PTM_RATIO = 32.0

# The anchor is the picture's centre, so the batsman and the big-head overlay line up whether a
# sprite keeps the default centre anchor or takes the shape's anchor point.
CANVAS_W, CANVAS_H = 288, 308
ANCHOR_X, ANCHOR_Y = 144, 154          # anchor in picture pixels from the bottom left
GROUND = -150                          # the ground line in the table's frame

HANDLE_LEN = 26
BLADE_LEN = 90
BLADE_W = 13

# Resting bat and the idle tapping cycle (pictures and shapes "stance_1".."stance_5"); the crease
# thump sounds on picture 4, so its toe is on the ground.
STANCE = [
    (2, -34, -84),
    (2, -27, -80),
    (0, -21, -76),
    (2, -34, -84),
    (2, -32, -83),
]
# The ready pose after the idle cycles (pictures only; the bat keeps the last stance shape).
READY = [
    (1, -30, -86),
    (0, -27, -88),
]
# Ground drive, pictures 1..20: a quick backlift (1-4) and downswing (5-7) to a near-vertical bat
# over the batting line (8), then a slow sweep forward through the band where the ball arrives (9-16)
# with the hands at chest height, so a high ball cannot pass between the hands and the blade; the
# bat ends a little below level, where it stays through the pause before the follow-through and
# still meets the full ball dipping in front. 17-20 follow through and have no shapes.
DRIVE = [
    (0, -34, -95),
    (-8, -24, -135),
    (-12, -6, -168),
    (-22, 8, 145),
    (-12, 4, 168),
    (-10, -8, -150),
    (-2, -18, -122),
    (4, -18, -100),
    (9, -14, -86),
    (13, -13, -73),
    (16, -13, -60),
    (18, -13, -47),
    (19, -13, -34),
    (19, -13, -25),
    (18, -14, -19),
    (17, -16, -14),
    (8, -6, 35),
    (0, 2, 65),
    (-8, 8, 95),
    (-12, 10, 112),
]
# Lofted shot, pictures 1..21: a higher backlift, the bat vertical a picture later (9), then the
# hands reach forward with the bat down the line of the ball (10-15), meeting the low deliveries far
# in front, where the steep climb of the late bat steps (15 on) carries them for six; the bat then
# rises past level (16-17) for the high balls. 18-21 finish high and have no shapes. Moving the hands
# below chest height in 10-14 lets the balls at the stumps pass over the blade.
LOFT = [
    (0, -34, -95),
    (-8, -22, -138),
    (-12, -2, -172),
    (-22, 12, 140),
    (-24, 18, 122),
    (-18, 10, 155),
    (-10, -2, -170),
    (-2, -12, -135),
    (4, -18, -105),
    (9, -19, -90),
    (14, -19, -76),
    (19, -18, -61),
    (24, -20, -51),
    (30, -20, -36),
    (30, -18, -27),
    (26, -6, -8),
    (22, 4, 13),
    (14, 10, 40),
    (6, 16, 65),
    (-2, 20, 88),
    (-8, 22, 105),
]

# Which bodies each shape file holds (the game loads all sixteen into one cache).
SHAPE_FILE_PICTURES = {
    "stance1_2.plist": ("stance", range(1, 6)),
    "drive1_2.plist": ("drive", range(1, 3)),
    "drive4_5.plist": ("drive", range(3, 6)),
    "drive6_7.plist": ("drive", range(6, 8)),
    "drive9_10.plist": ("drive", range(8, 11)),
    "drive11_12.plist": ("drive", range(11, 13)),
    "drive14_15.plist": ("drive", range(13, 16)),
    "drive16_17.plist": ("drive", range(16, 17)),
    "drive19_20.plist": ("drive", range(17, 21)),
    "loft1_2.plist": ("loft", range(1, 3)),
    "loft4_5.plist": ("loft", range(3, 6)),
    "loft6_7.plist": ("loft", range(6, 8)),
    "loft9_10.plist": ("loft", range(8, 11)),
    "loft11_12.plist": ("loft", range(11, 13)),
    "loft14_15.plist": ("loft", range(13, 16)),
    "loft16_17.plist": ("loft", range(16, 18)),
}

SHEET_STANCE = "normalheadStance"
SHEET_DRIVE = "normalheadDrive"
SHEET_LOFT = "normalheadLoft"
SHEET_BIG = "BigHead_bigheadDrive"

# The last picture of each shot with shapes; its shapes keep its pose through the follow-through.
LAST_SHAPED = {"drive": 16, "loft": 17}

MIN_POINT_DISTANCE_M = 0.0025
MIN_AREA_M2 = 0.0005


def table(shot):
    return {"stance": STANCE, "drive": DRIVE, "loft": LOFT, "ready": READY}[shot]


def lerp_pose(a, b, t):
    da = ((b[2] - a[2] + 180.0) % 360.0) - 180.0      # the short way round
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + da * t)


def sub_step_pose(shot, picture, step):
    """Pose of shape (picture, step): a quarter `step` of the way towards the next picture."""
    rows = table(shot)
    a = rows[picture - 1]
    if step == 0 or picture >= len(rows) or picture == LAST_SHAPED.get(shot):
        return a
    return lerp_pose(a, rows[picture], step / 4.0)


def blade_polygon(pose):
    """The blade's four corners, counter-clockwise, in the table's frame (pixels)."""
    hx, hy, angle = pose
    ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    nx, ny = -uy, ux
    half = BLADE_W / 2.0
    base = (hx + ux * HANDLE_LEN, hy + uy * HANDLE_LEN)
    tip = (hx + ux * (HANDLE_LEN + BLADE_LEN), hy + uy * (HANDLE_LEN + BLADE_LEN))
    return [(base[0] - nx * half, base[1] - ny * half), (tip[0] - nx * half, tip[1] - ny * half),
            (tip[0] + nx * half, tip[1] + ny * half), (base[0] + nx * half, base[1] + ny * half)]


def polygon_problem(points_px):
    """Why Box2D 2.4.1 would refuse this polygon (in pixels at PTM_RATIO), or None."""
    pts = [(x / PTM_RATIO, y / PTM_RATIO) for x, y in points_px]
    n = len(pts)
    if n < 3 or n > 8:
        return "%d vertices" % n
    for i in range(n):
        for j in range(i + 1, n):
            if math.hypot(pts[i][0] - pts[j][0], pts[i][1] - pts[j][1]) < MIN_POINT_DISTANCE_M:
                return "vertices %d and %d are closer than 0.0025 m" % (i, j)
    area = 0.0
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        x2, y2 = pts[(i + 2) % n]
        if (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1) <= 1e-9:
            return "not convex and counter-clockwise at vertex %d" % ((i + 1) % n)
        area += x0 * y1 - x1 * y0
    if area / 2.0 < MIN_AREA_M2:
        return "area %.6f m^2 is too small" % (area / 2.0)
    return None


def all_shapes():
    """{body name: (shot, picture, step, polygon)} for every body of the shape files."""
    shapes = {}
    for shot, pictures in SHAPE_FILE_PICTURES.values():
        for p in pictures:
            if shot == "stance":
                shapes["stance_%d" % p] = (shot, p, 0, blade_polygon(STANCE[p - 1]))
            else:
                for s in range(4):
                    shapes["%s_%d_%d" % (shot, p, s)] = (shot, p, s, blade_polygon(sub_step_pose(shot, p, s)))
    return shapes


def _fixture(points):
    return {
        "density": 1.0 * 1,
        "filter_categoryBits": 2,
        "filter_groupIndex": -1,
        "filter_maskBits": 4,
        "fixture_type": "POLYGON",
        "friction": 0.5,
        "id": "",
        "isSensor": False,
        "polygons": [[atlas.point(round(x, 3), round(y, 3)) for x, y in points]],
        "restitution": 0.5,
    }


def pose_problems():
    """Poses whose blade would dig into the ground or leave the picture."""
    problems = []
    for shot in ("stance", "ready", "drive", "loft"):
        for i, pose in enumerate(table(shot), 1):
            poly = blade_polygon(pose)
            if min(y for _, y in poly) < GROUND - 2:
                problems.append("%s picture %d: the blade goes below the ground line" % (shot, i))
            xs = [ANCHOR_X + x for x, _ in poly]
            ys = [ANCHOR_Y + y for _, y in poly]
            if min(xs) < 1 or max(xs) > CANVAS_W - 1 or min(ys) < 1 or max(ys) > CANVAS_H - 1:
                problems.append("%s picture %d: the blade leaves the %dx%d picture" % (shot, i, CANVAS_W, CANVAS_H))
    return problems


def shape_files():
    """{file name: plist text}; fails on any polygon Box2D would refuse or any pose off the picture."""
    anchor = atlas.point(round(ANCHOR_X / CANVAS_W, 6), round(ANCHOR_Y / CANVAS_H, 6))
    shapes = all_shapes()
    problems = pose_problems()
    for name, (_, _, _, poly) in sorted(shapes.items()):
        rounded = [(round(x, 3), round(y, 3)) for x, y in poly]
        why = polygon_problem(rounded)
        if why:
            problems.append("%s: %s" % (name, why))
    missing = sorted(set(manifest.shape_bodies()) - set(shapes))
    problems += ["body %s is in no shape file" % n for n in missing]
    if problems:
        raise SystemExit("bad bat shapes:\n  " + "\n  ".join(problems))
    out = {}
    for file_name, (shot, pictures) in sorted(SHAPE_FILE_PICTURES.items()):
        bodies = {}
        for name, (s_shot, p, _, poly) in shapes.items():
            if s_shot == shot and p in pictures:
                bodies[name] = {"anchorpoint": anchor, "fixtures": [_fixture(poly)]}
        root = {"bodies": bodies,
                "metadata": {"format": 1, "ptm_ratio": PTM_RATIO, "textureFileName": file_name[:-6] + ".png"}}
        out[file_name] = atlas.plist_text(root)
    return out


# --- drawing -------------------------------------------------------------------------------------

SHIRT = cv.BLUE
TROUSERS = (0.94, 0.94, 0.92)
HELMET = cv.NAVY


def _pt(p, x, y):
    """Table point to cairo pixel."""
    return ANCHOR_X + x, CANVAS_H - (ANCHOR_Y + y)


def _limb(c, p, a, b, width, colour):
    c.new_path()
    c.move_to(*_pt(p, *a))
    c.line_to(*_pt(p, *b))
    c.set_source_rgb(*cv.INK)
    c.set_line_width(width + 4)
    c.stroke_preserve()
    c.set_source_rgb(*colour)
    c.set_line_width(width)
    c.stroke()


def _joint(a, b, length1, length2, bend):
    """Elbow or knee between a and b for two segments, bending to the side `bend` (+1 or -1)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    d = min(d, length1 + length2 - 0.01)
    if d < 1e-6:
        return a
    along = (length1 * length1 - length2 * length2 + d * d) / (2 * d)
    h = math.sqrt(max(0.0, length1 * length1 - along * along))
    ux, uy = dx / max(1e-6, math.hypot(dx, dy)), dy / max(1e-6, math.hypot(dx, dy))
    return (a[0] + ux * along - uy * h * bend, a[1] + uy * along + ux * h * bend)


def _arm(shoulder, hands):
    """Upper and lower arm lengths: nearly straight arms, slightly bent, whatever the reach."""
    d = math.hypot(hands[0] - shoulder[0], hands[1] - shoulder[1])
    length = max(0.54 * d, 14.0)
    return length, length


def body_layout(shot, index, pose):
    """Feet, hips, shoulders and head for a picture, following the hands a little."""
    hx, hy, _ = pose
    stride = 0.0
    if shot in ("drive", "loft"):
        n = len(table(shot))
        stride = min(1.0, max(0.0, (index - 5) / 5.0)) if index < n - 3 else 1.0
    front_foot = (20 + 16 * stride, GROUND + 2)
    back_foot = (-44, GROUND + 2)
    lean = 0.35 * (hx - 2)
    hips = (-14 + 6 * stride, -86 - 4 * stride)
    shoulders = (hips[0] + 2 + lean * 0.5, -26 + min(6, max(-6, hy * 0.1)))
    head = (shoulders[0] + 4 + lean * 0.3, shoulders[1] + 30)
    return front_foot, back_foot, hips, shoulders, head


def draw_bat(c, p, pose):
    hx, hy, angle = pose
    ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    _limb(c, p, (hx, hy), (hx + ux * (HANDLE_LEN + 2), hy + uy * (HANDLE_LEN + 2)), 4, cv.DARK_GREY)
    poly = blade_polygon(pose)
    cv.polygon(c, [_pt(p, *q) for q in poly])
    cv.fill_stroke(c, cv.WOOD, cv.INK, 2)
    # The blade's face stripe, inside the polygon.
    mid0 = ((poly[0][0] + poly[3][0]) / 2, (poly[0][1] + poly[3][1]) / 2)
    mid1 = ((poly[1][0] + poly[2][0]) / 2, (poly[1][1] + poly[2][1]) / 2)
    c.new_path()
    c.move_to(*_pt(p, mid0[0] + ux * 6, mid0[1] + uy * 6))
    c.line_to(*_pt(p, mid1[0] - ux * 6, mid1[1] - uy * 6))
    c.set_source_rgb(*cv.WOOD_DARK)
    c.set_line_width(2)
    c.stroke()


def draw_head(c, p, centre, radius):
    x, y = _pt(p, *centre)
    cv.circle(c, x, y, radius)
    cv.fill_stroke(c, cv.SKIN, cv.INK, 3)
    c.new_path()
    c.arc(x, y - radius * 0.05, radius * 1.04, math.pi * 0.95, math.pi * 2.02)
    c.close_path()
    cv.fill_stroke(c, HELMET, cv.INK, 3)
    # Peak and grille towards the bowler.
    c.new_path()
    c.move_to(x + radius * 0.5, y - radius * 0.15)
    c.line_to(x + radius * 1.35, y - radius * 0.05)
    c.set_source_rgb(*HELMET)
    c.set_line_width(max(3, radius * 0.2))
    c.stroke()
    c.new_path()
    for k in range(3):
        yy = y + radius * (0.1 + 0.25 * k)
        c.move_to(x + radius * 0.55, yy)
        c.line_to(x + radius * 1.1, yy - radius * 0.05)
    c.set_source_rgb(*cv.GREY)
    c.set_line_width(max(1.5, radius * 0.08))
    c.stroke()
    cv.circle(c, x + radius * 0.35, y + radius * 0.05, max(1.5, radius * 0.1))
    c.set_source_rgb(*cv.INK)
    c.fill()


def draw_batsman(shot, index, pose, big_head_only=False):
    p = Picture(CANVAS_W, CANVAS_H)
    c = p.ctx
    front_foot, back_foot, hips, shoulders, head = body_layout(shot, index, pose)
    if big_head_only:
        draw_head(c, p, (head[0] + 2, head[1] + 10), 30)
        return p
    hands = pose[:2]
    # Back leg, torso, front leg with pads.
    knee = _joint(hips, back_foot, 36, 36, -1)
    _limb(c, p, hips, knee, 16, TROUSERS)
    _limb(c, p, knee, back_foot, 16, cv.WHITE)
    cv.rounded_rect(c, *_pt(p, back_foot[0] - 8, back_foot[1] + 6), 22, 9, 4)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 2)
    back_shoulder = (shoulders[0] - 6, shoulders[1])
    elbow = _joint(back_shoulder, hands, *_arm(back_shoulder, hands), 1)
    _limb(c, p, back_shoulder, elbow, 11, SHIRT)
    _limb(c, p, elbow, hands, 10, SHIRT)
    c.new_path()
    c.move_to(*_pt(p, *hips))
    c.line_to(*_pt(p, *shoulders))
    c.set_source_rgb(*cv.INK)
    c.set_line_width(34)
    c.stroke_preserve()
    c.set_source_rgb(*SHIRT)
    c.set_line_width(30)
    c.stroke()
    knee = _joint(hips, front_foot, 36, 36, 1)
    _limb(c, p, hips, knee, 16, TROUSERS)
    _limb(c, p, knee, front_foot, 16, cv.WHITE)
    cv.rounded_rect(c, *_pt(p, front_foot[0] - 8, front_foot[1] + 6), 22, 9, 4)
    cv.fill_stroke(c, cv.DARK_GREY, cv.INK, 2)
    draw_bat(c, p, pose)
    front_shoulder = (shoulders[0] + 4, shoulders[1] - 2)
    elbow = _joint(front_shoulder, hands, *_arm(front_shoulder, hands), -1)
    _limb(c, p, front_shoulder, elbow, 11, SHIRT)
    _limb(c, p, elbow, hands, 10, SHIRT)
    x, y = _pt(p, *hands)
    cv.circle(c, x, y, 6)
    cv.fill_stroke(c, cv.WHITE, cv.INK, 2)
    draw_head(c, p, head, 17)
    return p


def build_pictures(reg):
    for i, pose in enumerate(STANCE, 1):
        reg.add("normal_stance_%d.png" % i, draw_batsman("stance", i, pose), SHEET_STANCE, file=False)
        reg.add("big_stance_%d.png" % i, draw_batsman("stance", i, pose, True), SHEET_BIG, file=False)
    for i, pose in enumerate(READY, 1):
        reg.add("normal_before_action_%d.png" % i, draw_batsman("ready", i, pose), SHEET_STANCE, file=False)
    for i, pose in enumerate(DRIVE, 1):
        reg.add("normal_drive_%d.png" % i, draw_batsman("drive", i, pose), SHEET_DRIVE, file=False)
        reg.add("big_drive_%d.png" % i, draw_batsman("drive", i, pose, True), SHEET_BIG, file=False)
    for i, pose in enumerate(LOFT, 1):
        reg.add("normal_loft_%d.png" % i, draw_batsman("loft", i, pose), SHEET_LOFT, file=False)
        reg.add("big_loft_%d.png" % i, draw_batsman("loft", i, pose, True), SHEET_BIG, file=False)
