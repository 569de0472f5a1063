"""How well the bat shapes meet the deliveries: for each delivery height and shot, the window of touch
times that connect, as the game's 60 Hz frames, 0.02 s physics step and shot schedule play it.

Usage: sweep.py            prints a table (tuning aid for the pose table in batsman.py)

Model: the ball crosses the batsman's line (table x = 0) as estimated in ROWS, under gravity, with
one bounce; the bat is every sub-step shape the frame loop has run since the last physics step (the
game keeps them until the world has stepped over them); the physics step runs every second frame
after the actions of the previous frame; a hit is the ball's path during one step passing within the
ball's radius of one of those polygons. The window is the widest continuous run of touch
times, 5 ms apart, that strike the ball.
"""

import math
import sys

import batsman

FPS = 60.0
BALL_RADIUS = 9.5
GRAVITY = 320.0              # 10 m/s^2 at 32 px/m
BOUNCE_Y = 20.0 + BALL_RADIUS
RESTITUTION = 0.6
# Each delivery row as it crosses the batsman's line: height (px) and velocity (px/s), estimated from
# the measured bounce points and arrival times: rows 0-3 rise after an early bounce, rows 4-5 fall
# towards the stumps, rows 6-7 are full and bounce at the batsman's feet.
ROWS = [
    (85, -830, 250), (138, -680, 170), (96, -680, 225), (123, -650, 170),
    (112, -1100, -485), (120, -1020, -474), (32, -985, -430), (55, -890, -300),
]
ROW_HEIGHTS = [r[0] for r in ROWS]

SCHEDULES = {
    # shot: (steps, fast steps, shaped pictures)
    "drive": (21, 15, 16),
    "loft": (22, 17, 17),
}


def step_offsets(shot):
    steps, fast, _ = SCHEDULES[shot]
    offsets, clock = [], 0.0
    for i in range(1, steps + 1):
        offsets.append(clock)
        clock += 0.02 if i <= fast else (0.15 if i == fast + 1 else 0.06)
    return offsets


def _frames_for(delay):
    """Frames until a delay action fires: at least the next frame."""
    return max(1, int(math.ceil(delay * FPS - 1e-9)))


def table_shape(shot, picture, step):
    """The bat polygon of shape (picture, step) from the pose table."""
    return batsman.blade_polygon(batsman.sub_step_pose(shot, picture, step))


def bat_timeline(shot, shape_of=table_shape):
    """[(frame index after the touch, polygon or None)] in the order the sub-steps run; `shape_of`
    gives the polygon of (shot, picture, step) in the batsman's frame."""
    steps, _, shaped = SCHEDULES[shot]
    events = []
    for i, offset in enumerate(step_offsets(shot), 1):
        fired = _frames_for(offset)
        if i == steps:
            events.append((fired, None))
            continue
        for k in range(4):
            frame = fired + _frames_for(k * 0.005)
            poly = shape_of(shot, i, k) if i <= shaped else None
            events.append((frame, poly))
    events.sort(key=lambda e: e[0])
    return events


def _seg_dist(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _inside(p, poly):
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) < 0:
            return False
    return True


def _segments_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    return (orient(a, b, c) * orient(a, b, d) < 0) and (orient(c, d, a) * orient(c, d, b) < 0)


def path_meets(poly, start, end, radius):
    """Whether a ball moving from start to end passes within `radius` of the polygon."""
    if _inside(start, poly) or _inside(end, poly):
        return True
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if _segments_cross(start, end, a, b):
            return True
        if min(_seg_dist(start, a, b), _seg_dist(end, a, b), _seg_dist(a, start, end),
               _seg_dist(b, start, end)) <= radius:
            return True
    return False


CROSSING_FRAME = 60      # the ball crosses the batsman's line at this frame of the frame grid


def ball_path(row):
    """Function of time (s, 0 at the batsman's line) to the ball centre in the batsman's frame."""
    h, vx, vy = ROWS[row]
    dt = 0.001
    samples = {}
    for direction in (1, -1):
        x, y, v = 0.0, float(h), float(vy)
        for i in range(0, 900):
            samples[direction * i] = (x, y - 170.0)
            vs = -direction * GRAVITY * dt
            v_next = v + vs
            x += direction * vx * dt
            y += direction * dt * (v + v_next) / 2
            v = v_next
            if direction > 0 and y < BOUNCE_Y and v < 0:
                y, v = BOUNCE_Y + (BOUNCE_Y - y), -v * RESTITUTION
            if direction < 0 and y < BOUNCE_Y and v > 0:
                y, v = BOUNCE_Y + (BOUNCE_Y - y), -v / RESTITUTION

    def at(t):
        i = max(-899, min(899, int(round(t / dt))))
        return samples[i]
    return at


def connects(shot, row, touch_time, timeline=None, path=None):
    """Whether a shot touched `touch_time` s after the ball crossed the line (negative: before)
    strikes it. Frames run on one grid with the physics step on even frames, as in the game; the bat
    between two steps is every shape shown since the last one. Returns the picture that struck, or
    None."""
    timeline = timeline or bat_timeline(shot)
    path = path or ball_path(row)
    touch_frame = int(math.ceil((CROSSING_FRAME + touch_time * FPS) - 1e-9))
    swept, picture, event, stepped = [], None, 0, True
    last_frame = touch_frame + timeline[-1][0] + 2
    for frame in range(touch_frame, last_frame + 1):
        if frame % 2 == 0:
            t_end = (frame - CROSSING_FRAME) / FPS
            t_start = t_end - 2.0 / FPS
            start, end = path(t_start), path(t_end)
            if any(path_meets(poly, start, end, BALL_RADIUS) for poly in swept):
                return picture
            stepped = True
        while event < len(timeline) and timeline[event][0] <= frame - touch_frame:
            if stepped:
                swept, stepped = [], False
            if timeline[event][1] is not None:
                swept.append(timeline[event][1])
            picture = event // 4 + 1
            event += 1
    return None


def window(shot, row, step=0.005, shape_of=table_shape):
    """The widest continuous run of touch times (s) that connect, and the pictures that struck."""
    timeline = bat_timeline(shot, shape_of)
    path = ball_path(row)
    best = run = 0
    pictures = set()
    t = -0.8
    while t <= 0.1:
        pic = connects(shot, row, t, timeline, path)
        if pic is not None:
            run += 1
            pictures.add(pic)
            best = max(best, run)
        else:
            run = 0
        t += step
    return best * step, sorted(pictures)


def main():
    print("row height  drive window (ms, pictures)        loft window (ms, pictures)")
    for row, h in enumerate(ROW_HEIGHTS):
        d, dp = window("drive", row)
        lo, lp = window("loft", row)
        print("%3d %5d   %5.0f %-26s %5.0f %s" % (row, h, d * 1000, dp, lo * 1000, lp))


if __name__ == "__main__":
    sys.exit(main())
