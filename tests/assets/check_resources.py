"""Checks the generated resource directory: every name the game loads exists, atlases are sound, sounds
are real encodings, and the bat shapes are valid Box2D polygons lying on the bat drawn in each picture.

Usage: check_resources.py <resource dir> <generator source dir>
"""

import math
import os
import plistlib
import re
import struct
import sys
import unittest

RES = None
GEN = None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def numbers(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", text)]


def load_plist(name):
    with open(os.path.join(RES, name), "rb") as f:
        return plistlib.load(f)


class Pixels:
    """RGBA pixels of a PNG through cairo (premultiplied ARGB in memory)."""

    def __init__(self, path):
        import cairo
        surface = cairo.ImageSurface.create_from_png(path)
        self.w, self.h = surface.get_width(), surface.get_height()
        self.stride = surface.get_stride()
        self.data = bytes(surface.get_data())

    def rgba(self, x, y):
        i = y * self.stride + x * 4
        b, g, r, a = self.data[i:i + 4]
        if a:
            r, g, b = (min(255, v * 255 // a) for v in (r, g, b))
        return r, g, b, a


class ResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import manifest
        cls.manifest = manifest
        cls.sheets = {}
        for sheet in manifest.ALL_SHEETS:
            path = os.path.join(RES, sheet + ".plist")
            if os.path.exists(path):
                cls.sheets[sheet] = load_plist(sheet + ".plist")

    def test_every_file_the_game_opens_exists(self):
        missing = [n for n in self.manifest.FILES if not os.path.isfile(os.path.join(RES, n))]
        self.assertEqual(missing, [])

    def test_every_frame_is_in_a_sheet_loaded_before_it_is_used(self):
        m = self.manifest
        missing = [f for f, g in sorted(m.FRAMES.items())
                   if not any(f in self.sheets.get(s, {}).get("frames", {}) for s in m.LOADED_SHEETS[g])]
        self.assertEqual(missing, [])

    def test_atlas_frames_lie_inside_their_texture_without_overlap(self):
        for sheet, plist in sorted(self.sheets.items()):
            meta = plist["metadata"]
            self.assertEqual(meta["format"], 2, sheet)
            self.assertEqual(meta["textureFileName"], sheet + ".png", sheet)
            tw, th = png_size(os.path.join(RES, meta["textureFileName"]))
            self.assertEqual(numbers(meta["size"]), [tw, th], sheet)
            rects = []
            for name, frame in sorted(plist["frames"].items()):
                x, y, w, h = numbers(frame["frame"])
                self.assertTrue(w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= tw and y + h <= th,
                                "%s in %s: %s outside %dx%d" % (name, sheet, frame["frame"], tw, th))
                self.assertIs(frame["rotated"], False, name)
                self.assertEqual(numbers(frame["sourceSize"]), [w, h], name)
                self.assertEqual(numbers(frame["offset"]), [0, 0], name)
                rects.append((x, y, w, h, name))
            rects.sort()
            for i, (x, y, w, h, name) in enumerate(rects):
                for x2, y2, w2, h2, other in rects[i + 1:]:
                    if x2 >= x + w:
                        break
                    self.assertFalse(y < y2 + h2 and y2 < y + h, "%s overlaps %s in %s" % (name, other, sheet))

    def frame_size(self, name):
        for plist in self.sheets.values():
            if name in plist["frames"]:
                return numbers(plist["frames"][name]["frame"])[2:]
        self.fail("no frame " + name)

    def test_sizes_that_carry_gameplay(self):
        # The ball's width sets its radius and mass, which the delivery rows are calibrated for.
        self.assertEqual(self.frame_size("ball_white.png"), [19, 19])
        # Every batsman picture shares one size, since the shape's anchor is set once.
        batsman = {tuple(self.frame_size(n)) for n in self.manifest.FRAMES
                   if n.startswith(("normal_", "big_")) and not n.endswith("_mode.png")}
        self.assertEqual(len(batsman), 1, batsman)
        # Stumps keep one box through their animation; the boards share the 1-run board's size.
        self.assertEqual(len({tuple(self.frame_size("stumps_%d.png" % i)) for i in range(1, 5)}), 1)
        boards = [self.frame_size("%dright_2.png" % v) for v in (1, 2, 4, 6)]
        self.assertTrue(all(b == boards[0] for b in boards), boards)
        # Animation strips are cut to the screen width.
        for name in self.manifest.FILES:
            if name.startswith(self.manifest.FULL_WIDTH_PREFIXES):
                self.assertEqual(png_size(os.path.join(RES, name))[0], 1136, name)
        self.assertEqual(png_size(os.path.join(RES, "bg.png")), (1136, 640))
        self.assertEqual(png_size(os.path.join(RES, "stadium-image.png")), (1136, 640))

    def test_digit_strip_has_ten_inked_cells_on_transparency(self):
        px = Pixels(os.path.join(RES, "numbers.png"))
        cell = px.w / 10.0
        self.assertEqual(px.rgba(0, 0)[3], 0)
        for d in range(10):
            x0, x1 = int(math.ceil(d * cell)), int(math.floor((d + 1) * cell))
            inked = sum(1 for x in range(x0, x1) for y in range(px.h) if px.rgba(x, y)[3] > 128)
            self.assertGreater(inked, 0.08 * (x1 - x0) * px.h, "digit %d is nearly empty" % d)
            # Nothing of a digit spills into its neighbours' cells.
            self.assertEqual(px.rgba(x0, px.h // 2)[3], 0, "digit %d touches its cell's edge" % d)

    def test_sounds_are_real_encodings_of_their_types(self):
        for name in self.manifest.SOUNDS:
            with open(os.path.join(RES, name), "rb") as f:
                data = f.read()
            if name.endswith(".ogg"):
                self.assertEqual(data[:4], b"OggS", name)
                self.assertIn(b"\x01vorbis", data[:64], name)
            else:
                self.assertTrue(data[:3] == b"ID3" or (data[0] == 0xFF and data[1] & 0xE0 == 0xE0), name)
            self.assertLess(len(data), 200000, name)

    def test_sounds_decode_to_audible_sound(self):
        import subprocess
        import tempfile
        import wave
        with tempfile.TemporaryDirectory() as tmp:
            for name in self.manifest.SOUNDS:
                src = os.path.join(RES, name)
                out = os.path.join(tmp, name + ".wav")
                if name.endswith(".ogg"):
                    cmd = ["/usr/bin/oggdec", "-Q", "-o", out, src]
                else:
                    cmd = ["/usr/bin/lame", "--quiet", "--decode", src, out]
                subprocess.run(cmd, check=True)
                with wave.open(out, "rb") as w:
                    self.assertEqual(w.getsampwidth(), 2, name)
                    frames = w.readframes(w.getnframes())
                    seconds = w.getnframes() / float(w.getframerate())
                peak = max(abs(v) for v in struct.unpack("<%dh" % (len(frames) // 2), frames))
                self.assertGreater(peak, 0.3 * 32768, "%s is nearly silent" % name)
                low, high = (7.0, 15.5) if "music" in name or "Loop" in name else (0.05, 1.1)
                self.assertTrue(low <= seconds <= high, "%s lasts %.2f s" % (name, seconds))

    def test_fonts_are_truetype(self):
        for name in self.manifest.FONTS:
            with open(os.path.join(RES, name), "rb") as f:
                self.assertIn(f.read(4), (b"\x00\x01\x00\x00", b"true", b"OTTO"), name)


def read_shapes():
    """{body: (anchor, [polygon in pixels])} and the ratio of every shape file."""
    bodies, ratios = {}, set()
    import manifest
    for name in manifest.SHAPE_FILES:
        plist = load_plist(name)
        ratios.add((plist["metadata"]["format"], plist["metadata"]["ptm_ratio"]))
        for body, entry in plist["bodies"].items():
            polys = []
            for fixture in entry["fixtures"]:
                for poly in fixture["polygons"]:
                    polys.append([tuple(numbers(p)) for p in poly])
            bodies[body] = (tuple(numbers(entry["anchorpoint"])), polys, entry["fixtures"])
    return bodies, ratios


def box2d_problem(points_px, ptm):
    """Why b2PolygonShape::Set (Box2D 2.4.1) would refuse or change this polygon, or None."""
    pts = [(x / ptm, y / ptm) for x, y in points_px]
    n = len(pts)
    if not 3 <= n <= 8:
        return "%d vertices" % n
    for i in range(n):
        for j in range(i + 1, n):
            if math.hypot(pts[i][0] - pts[j][0], pts[i][1] - pts[j][1]) < 0.0025:
                return "vertices %d and %d closer than 0.0025 m" % (i, j)
    area = 0.0
    for i in range(n):
        (x0, y0), (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        if (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1) <= 0:
            return "not convex counter-clockwise at vertex %d" % ((i + 1) % n)
        area += x0 * y1 - x1 * y0
    if area / 2 < 0.0005:
        return "area %.6f m^2" % (area / 2)
    return None


class ShapeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bodies, cls.ratios = read_shapes()

    def test_every_bat_shape_is_a_valid_box2d_polygon(self):
        import manifest
        self.assertEqual(self.ratios, {(1, 32.0)})
        self.assertEqual(sorted(set(manifest.shape_bodies()) - set(self.bodies)), [])
        for body, (_, polys, fixtures) in sorted(self.bodies.items()):
            self.assertTrue(polys, body)
            for poly in polys:
                self.assertIsNone(box2d_problem(poly, 32.0), body)
            for f in fixtures:
                for key in ("filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",
                            "density", "restitution", "isSensor", "id", "fixture_type"):
                    self.assertIn(key, f, body)

    def test_shapes_lie_on_the_bat_drawn_in_their_picture(self):
        """Sub-step 0 of each picture is the pose drawn: points across the polygon must be bat."""
        import manifest
        sheets = {"stance": "normalheadStance", "drive": "normalheadDrive", "loft": "normalheadLoft"}
        cache = {}
        anchors = {a for a, _, _ in self.bodies.values()}
        self.assertEqual(len(anchors), 1, "bodies disagree on the anchor: %s" % anchors)
        for body in manifest.shape_bodies():
            parts = body.split("_")
            shot, picture = parts[0], int(parts[1])
            if shot != "stance" and parts[2] != "0":
                continue
            sheet = sheets[shot]
            if sheet not in cache:
                plist = load_plist(sheet + ".plist")
                cache[sheet] = (plist["frames"], Pixels(os.path.join(RES, sheet + ".png")))
            frames, px = cache[sheet]
            fx, fy, fw, fh = numbers(frames["normal_%s_%d.png" % (shot, picture)]["frame"])
            anchor, polys, _ = self.bodies[body]
            ax, ay = anchor[0] * fw, anchor[1] * fh
            for poly in polys:
                cx = sum(p[0] for p in poly) / len(poly)
                cy = sum(p[1] for p in poly) / len(poly)
                samples = [(cx, cy)] + [(cx + (x - cx) * t, cy + (y - cy) * t) for x, y in poly for t in (0.45, 0.7)]
                wood = 0
                for sx, sy in samples:
                    col = int(fx + ax + sx)
                    row = int(fy + fh - (ay + sy))
                    r, g, b, a = px.rgba(col, row)
                    # The blade is drawn in wood tones: opaque, red above green above blue.
                    if a > 200 and r > g > b and r > 120:
                        wood += 1
                self.assertEqual(wood, len(samples), "%s: the polygon is off the drawn bat" % body)

    def test_swing_connects_with_every_delivery_height(self):
        """A shot timed by a person meets each row: both shots have a window of touch times of 50 ms
        or more, and the better of the two one of 90 ms or more (frame and physics-step timing)."""
        import sweep

        def shape_of(shot, picture, step):
            return self.bodies["%s_%d_%d" % (shot, picture, step)][1][0]

        for row in range(len(sweep.ROWS)):
            windows = {shot: sweep.window(shot, row, shape_of=shape_of)[0] for shot in ("drive", "loft")}
            self.assertGreaterEqual(min(windows.values()), 0.05, "row %d: %s" % (row, windows))
            self.assertGreaterEqual(max(windows.values()), 0.09, "row %d: %s" % (row, windows))


class DeterminismTest(unittest.TestCase):
    """The same sources give the same bytes: encoders get fixed serials and no tags or dates."""

    def test_encoders_and_packer_repeat_their_bytes(self):
        import random
        import tempfile
        import atlas
        import canvas
        import sounds
        with tempfile.TemporaryDirectory() as tmp:
            outputs = []
            for run in range(2):
                files = []
                for name in ("ztc_sfx_creasethump.ogg", "click.mp3"):
                    path = os.path.join(tmp, "%d_%s" % (run, name))
                    sounds.encode(sounds.catalogue()[name](random.Random(7)), path, 99)
                    with open(path, "rb") as f:
                        files.append(f.read())
                pictures = {}
                for k in range(3):
                    pic = canvas.Picture(20 + 7 * k, 30)
                    canvas.text(pic.ctx, str(k), pic.w / 2, 15, 20)
                    pictures["p%d.png" % k] = pic
                texture, plist, _ = atlas.build_sheet("sheet", pictures)
                path = os.path.join(tmp, "%d_sheet.png" % run)
                texture.write_to_png(path)
                with open(path, "rb") as f:
                    files += [f.read(), plist.encode()]
                outputs.append(files)
            self.assertEqual(outputs[0], outputs[1])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    RES, GEN = sys.argv[1], sys.argv[2]
    sys.path.insert(0, GEN)
    unittest.main(argv=[sys.argv[0], "-v"])
