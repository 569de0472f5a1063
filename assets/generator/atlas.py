"""Atlas packing and the property lists the engine reads: sprite-sheet lists (format 2) and shape lists."""

import cairo

from xml.sax.saxutils import escape

PADDING = 2
MAX_WIDTH = 2048
MAX_HEIGHT = 4096


def _num(v):
    """A number as the property lists hold it: integers plainly, reals with up to six decimals."""
    if isinstance(v, bool):
        raise TypeError("bool is not a number")
    if float(v).is_integer():
        return str(int(v))
    return ("%.6f" % v).rstrip("0").rstrip(".")


def point(x, y):
    return "{%s,%s}" % (_num(x), _num(y))


def rect(x, y, w, h):
    return "{{%s,%s},{%s,%s}}" % (_num(x), _num(y), _num(w), _num(h))


def _plist_value(v, indent):
    pad = "    " * indent
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>")
    if isinstance(v, int):
        return pad + "<integer>%d</integer>" % v
    if isinstance(v, float):
        return pad + "<real>%s</real>" % _num(v)
    if isinstance(v, str):
        return pad + "<string>%s</string>" % escape(v)
    if isinstance(v, dict):
        if not v:
            return pad + "<dict/>"
        lines = [pad + "<dict>"]
        for k in sorted(v):
            lines.append(pad + "    <key>%s</key>" % escape(k))
            lines.append(_plist_value(v[k], indent + 1))
        lines.append(pad + "</dict>")
        return "\n".join(lines)
    if isinstance(v, (list, tuple)):
        if not v:
            return pad + "<array/>"
        lines = [pad + "<array>"]
        for item in v:
            lines.append(_plist_value(item, indent + 1))
        lines.append(pad + "</array>")
        return "\n".join(lines)
    raise TypeError("cannot write %r to a property list" % (v,))


def plist_text(root):
    """An XML property list with sorted keys, so the same data always gives the same bytes."""
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n" + _plist_value(root, 0) + "\n</plist>\n")


def pack(sizes, max_width=MAX_WIDTH):
    """Shelf packing of {name: (w, h)}: tallest first, ties by name. Returns ({name: (x, y)}, (W, H))."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    widest = max((sizes[n][0] for n in order), default=1) + 2 * PADDING
    width = max_width
    # A narrow sheet for a few small frames keeps textures small.
    area = sum((sizes[n][0] + 2 * PADDING) * (sizes[n][1] + 2 * PADDING) for n in order)
    while width // 2 >= widest and (width // 2) * (width // 2) >= area * 1.6:
        width //= 2
    places = {}
    x = y = shelf = 0
    used_w = 0
    for n in order:
        w, h = sizes[n]
        if w + 2 * PADDING > width:
            raise ValueError("frame %s (%dx%d) is wider than the sheet" % (n, w, h))
        if x + w + 2 * PADDING > width:
            y += shelf
            x = shelf = 0
        places[n] = (x + PADDING, y + PADDING)
        x += w + 2 * PADDING
        used_w = max(used_w, x)
        shelf = max(shelf, h + 2 * PADDING)
    height = y + shelf
    total = ((used_w + 3) // 4 * 4, (height + 3) // 4 * 4)
    if total[1] > MAX_HEIGHT:
        raise ValueError("sheet of %dx%d is taller than %d" % (total[0], total[1], MAX_HEIGHT))
    return places, total


def build_sheet(sheet_name, pictures):
    """Packs {frame name: Picture} into one texture. Returns (texture surface, plist text, frames)."""
    sizes = {n: (p.w, p.h) for n, p in pictures.items()}
    places, (tw, th) = pack(sizes)
    texture = cairo.ImageSurface(cairo.FORMAT_ARGB32, tw, th)
    ctx = cairo.Context(texture)
    frames = {}
    for n in sorted(pictures):
        p = pictures[n]
        x, y = places[n]
        ctx.set_source_surface(p.surface, x, y)
        ctx.rectangle(x, y, p.w, p.h)
        ctx.fill()
        frames[n] = {
            "frame": rect(x, y, p.w, p.h),
            "offset": point(0, 0),
            "rotated": False,
            "sourceColorRect": rect(0, 0, p.w, p.h),
            "sourceSize": point(p.w, p.h),
        }
    root = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": sheet_name + ".png",
            "size": point(tw, th),
            "textureFileName": sheet_name + ".png",
        },
    }
    return texture, plist_text(root), frames
