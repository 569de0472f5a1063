"""Composes screens from the generated game data, placed as the scenes place them, for a quick look.

Usage: /usr/bin/python3 preview.py <resource dir> <out.png> [match|menu] [drive|loft|stance] [picture]

  preview.py build/resources/iphonehd /tmp/match.png match drive 10   the batsman at drive picture 10
  preview.py build/resources/iphonehd /tmp/menu.png menu
"""

import os
import plistlib
import re
import sys

import cairo

W, H = 1136, 640


class Screen:
    def __init__(self, res):
        self.res = res
        self.frames = {}
        for name in sorted(os.listdir(res)):
            if name.endswith(".plist") and not name.startswith(("stance", "drive", "loft")):
                with open(os.path.join(res, name), "rb") as f:
                    plist = plistlib.load(f)
                if "frames" not in plist:
                    continue
                texture = cairo.ImageSurface.create_from_png(os.path.join(res, plist["metadata"]["textureFileName"]))
                for frame, entry in plist["frames"].items():
                    self.frames[frame] = (texture, [int(v) for v in re.findall(r"-?\d+", entry["frame"])])
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
        self.ctx = cairo.Context(self.surface)

    def picture(self, name):
        if name in self.frames:
            return self.frames[name]
        s = cairo.ImageSurface.create_from_png(os.path.join(self.res, name))
        return s, [0, 0, s.get_width(), s.get_height()]

    def draw(self, name, x, y, ax=0.5, ay=0.5):
        """Draws a frame or file with its anchor at (x, y), y up."""
        texture, (fx, fy, w, h) = self.picture(name)
        left, top = x - ax * w, H - (y + (1 - ay) * h)
        c = self.ctx
        c.save()
        c.rectangle(left, top, w, h)
        c.clip()
        c.set_source_surface(texture, left - fx, top - fy)
        c.paint()
        c.restore()
        return w, h


def match(screen, shot, picture):
    screen.draw("stadium-image.png", W / 2, H / 2)
    for x, f in ((170, 0.89), (340, 0.875), (782, 0.875), (952, 0.895)):
        screen.draw("light_on.png", x, f * H)
    screen.draw("normal_%s_%d.png" % (shot, picture), 250, 170)
    screen.draw("big_%s_%d.png" % (shot, picture), 250, 170)
    screen.draw("stumps_1.png", 0, 20, 0, 0)
    px, py = W / 2, 450
    screen.draw("scoreboard.png", px, py)
    screen.draw("runs.png", px - 60, py + 20)
    screen.draw("balls.png", px - 60, py - 20)
    screen.draw("four.png", px - 105, py - 70)
    screen.draw("six.png", px + 120, py - 70)
    # Boards where their joints settle: 59 px under the joint, the joint 10 px under each hinge.
    for k, value in enumerate((1, 2, 4, 6)):
        hinge_y = 160 * (k + 1)
        screen.draw("%dright_2.png" % value, W - 19, hinge_y - 10 - 59)
        screen.draw("hinge_2.png", W - 15, hinge_y)
    screen.draw("cross_hair_0.png", 423, 39)
    screen.draw("ball_white.png", 600, 120)
    screen.draw("ball_shadow.png", 600, 19)


def menu(screen):
    u = 240
    screen.draw("bg.png", W / 2, H / 2)
    screen.draw("tittle.png", 0.62 * W, 0.72 * H)
    screen.draw("kavro_main_menu.png", 0.29 * W, 0.69 * H)
    screen.draw("ball.png", 0.8 * W, 0.58 * H)
    screen.draw("white-patch.png", W / 2, H / 4)
    screen.draw("achievements.png", W / 2 - 1.8 * u, H / 4 - 50)
    screen.draw("leaderboard.png", W / 2 - 0.9 * u, H / 4 - 30)
    screen.draw("challenge.png", W / 2, H / 4 - 5)
    screen.draw("freeplay.png", W / 2 + u, H / 4 + 45)
    screen.draw("settings.png", W / 2 + 1.9 * u, H / 4 + 70)
    for name, at in (("games_controller_icon.png", lambda w, h: (W - 0.6 * w, 0.6 * h)),
                     ("Coins_plus.png", lambda w, h: (W - 0.6 * w, H - 0.5 * h)),
                     ("Energy_icon.png", lambda w, h: (0.54 * w, H - 0.5 * h))):
        w, h = screen.picture(name)[1][2:]
        screen.draw(name, *at(w, h))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    screen = Screen(sys.argv[1])
    kind = sys.argv[3] if len(sys.argv) > 3 else "match"
    if kind == "menu":
        menu(screen)
    else:
        shot = sys.argv[4] if len(sys.argv) > 4 else "stance"
        picture = int(sys.argv[5]) if len(sys.argv) > 5 else 1
        match(screen, shot, picture)
    screen.surface.write_to_png(sys.argv[2])


if __name__ == "__main__":
    main()
