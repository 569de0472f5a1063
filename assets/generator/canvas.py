"""Cairo drawing helpers shared by every picture: surfaces in a y-up frame, flat shapes, outlined text."""

import math

try:
    import cairo
except ImportError:  # the generator runs on the system Python, which has the Debian module
    raise SystemExit("the game data generator needs python3-cairo (run it with /usr/bin/python3)")

FONT_BOLD = "DejaVu Sans"
FONT_NARROW = "Liberation Sans Narrow"

# The palette of the whole game: flat colours, dark outlines.
INK = (0.10, 0.10, 0.14)
WHITE = (1.0, 1.0, 1.0)
CREAM = (0.99, 0.96, 0.86)
GOLD = (1.0, 0.78, 0.20)
ORANGE = (0.98, 0.55, 0.12)
RED = (0.86, 0.16, 0.16)
CRIMSON = (0.62, 0.08, 0.12)
GREEN = (0.22, 0.66, 0.22)
DARK_GREEN = (0.10, 0.40, 0.14)
GRASS = (0.30, 0.64, 0.22)
GRASS_LIGHT = (0.38, 0.72, 0.28)
PITCH = (0.84, 0.74, 0.50)
SKY = (0.36, 0.62, 0.90)
NIGHT = (0.08, 0.12, 0.28)
BLUE = (0.16, 0.42, 0.86)
NAVY = (0.10, 0.16, 0.40)
CYAN = (0.11, 0.80, 0.93)
GREY = (0.55, 0.55, 0.58)
DARK_GREY = (0.25, 0.25, 0.28)
WOOD = (0.85, 0.66, 0.38)
WOOD_DARK = (0.62, 0.42, 0.20)
SKIN = (0.87, 0.66, 0.48)
PURPLE = (0.46, 0.22, 0.70)


class Picture:
    """An ARGB picture of w x h pixels; `ctx` draws in pixels with the origin at the top left."""

    def __init__(self, w, h):
        self.w = int(w)
        self.h = int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def yup(self, x, y):
        """A point given with the origin at the bottom left (the game's frame) in cairo's frame."""
        return x, self.h - y


def rgb(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(colour[0], colour[1], colour[2], alpha)


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def fill_stroke(ctx, fill, stroke=INK, width=3.0, alpha=1.0):
    rgb(ctx, fill, alpha)
    if stroke is None or width <= 0:
        ctx.fill()
        return
    ctx.fill_preserve()
    rgb(ctx, stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def panel(ctx, x, y, w, h, fill, stroke=INK, radius=18, width=4.0, shine=True):
    """A rounded flat panel with a lighter top band, the look of every board and button."""
    rounded_rect(ctx, x, y, w, h, radius)
    fill_stroke(ctx, fill, stroke, width)
    if shine and h > 16:
        ctx.save()
        rounded_rect(ctx, x + width, y + width, w - 2 * width, (h - 2 * width) * 0.45, max(2, radius - width))
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
        ctx.restore()


def polygon(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def text_extent(ctx, text, size, font=FONT_BOLD, bold=True):
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def fit_size(ctx, text, size, max_w, font=FONT_BOLD):
    """The font size (at most `size`) at which `text` fits in `max_w` pixels."""
    ext = text_extent(ctx, text, size, font)
    if ext.width > max_w > 0:
        size = size * max_w / ext.width
    return size


def text(ctx, s, cx, cy, size, fill=WHITE, stroke=INK, outline=None, font=FONT_BOLD, max_w=None, bold=True):
    """Text centred on (cx, cy) in cairo's frame, filled and outlined for reading at a glance."""
    if max_w:
        size = fit_size(ctx, s, size, max_w, font)
    ext = text_extent(ctx, s, size, font, bold)
    x = cx - (ext.width / 2 + ext.x_bearing)
    y = cy - (ext.height / 2 + ext.y_bearing)
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(s)
    if stroke is not None:
        rgb(ctx, stroke)
        ctx.set_line_width(outline if outline is not None else max(2.0, size * 0.14))
        ctx.stroke_preserve()
    rgb(ctx, fill)
    ctx.fill()
    ctx.new_path()


def star(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)
