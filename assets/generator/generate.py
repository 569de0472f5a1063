"""Writes the game's resource directory: pictures, sprite sheets, fonts, sounds and bat shapes.

Usage: generate.py --out <resource dir> [--stamp <file>]

The output is deterministic: the same sources give the same bytes (sorted keys, no timestamps, fixed
encoder serials). The directory is built beside the target and swapped in when complete.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import atlas            # noqa: E402
import batsman          # noqa: E402
import ladder_pictures  # noqa: E402
import manifest         # noqa: E402
import match_pictures   # noqa: E402
import overlay_pictures  # noqa: E402
import popup_pictures  # noqa: E402
import registry         # noqa: E402
import sounds           # noqa: E402
import ui_pictures      # noqa: E402

CJPEG = "/usr/bin/cjpeg"
# Written last: the game checks for it (and the files it lists) before it opens a window.
MANIFEST = "manifest.txt"

# Free Debian fonts under the two names the game asks for.
FONT_SOURCES = {
    "fonts/cricketbold.ttf": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
    "fonts/Impact.ttf": ["/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"],
}


def write_png(surface, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def write_jpeg(picture, path):
    """Opaque pictures only: writes a binary PPM of the pixels and encodes it with cjpeg."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface = picture.surface
    surface.flush()
    data = bytes(surface.get_data())
    stride = surface.get_stride()
    rgb = bytearray()
    for y in range(picture.h):
        row = data[y * stride:y * stride + picture.w * 4]
        for x in range(picture.w):
            b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            rgb += bytes((r, g, b))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (picture.w, picture.h))
            f.write(bytes(rgb))
        subprocess.run([CJPEG, "-quality", "88", "-optimize", "-outfile", path, ppm], check=True)


def copy_fonts(out):
    for name, candidates in sorted(FONT_SOURCES.items()):
        source = next((c for c in candidates if os.path.exists(c)), None)
        if source is None:
            raise SystemExit("no font for %s: install fonts-dejavu-core and fonts-liberation" % name)
        dest = os.path.join(out, name)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copyfile(source, dest)


def check_complete(out, reg):
    """Fails the build when a name the game loads is missing."""
    problems = []
    for name in manifest.FILES:
        if not os.path.isfile(os.path.join(out, name)):
            problems.append("file %s was not written" % name)
    sheets = reg.sheets()
    for frame, group in sorted(manifest.FRAMES.items()):
        if not any(frame in sheets.get(s, {}) for s in manifest.LOADED_SHEETS[group]):
            problems.append("frame %s is in no %s sheet" % (frame, group))
    for sheet in sheets:
        if sheet not in manifest.ALL_SHEETS:
            problems.append("sheet %s is not one the game loads" % sheet)
    if problems:
        raise SystemExit("game data incomplete:\n  " + "\n  ".join(problems))


def write_manifest(out):
    """Lists every file the game opens by name, so the game can tell a folder of game data at start."""
    with open(os.path.join(out, MANIFEST), "w", encoding="utf-8", newline="\n") as f:
        f.write("# The game data: every file the game opens by name, one a line.\n")
        for name in manifest.FILES:
            f.write(name + "\n")


def generate(out):
    reg = registry.Registry()
    ui_pictures.build(reg)
    match_pictures.build(reg)
    batsman.build_pictures(reg)
    ladder_pictures.build(reg)
    overlay_pictures.build(reg)
    popup_pictures.build(reg)

    for name in reg.files():
        path = os.path.join(out, name)
        if name.endswith(".jpg"):
            write_jpeg(reg.pictures[name], path)
        else:
            write_png(reg.pictures[name].surface, path)
    for sheet, pictures in sorted(reg.sheets().items()):
        texture, plist, _ = atlas.build_sheet(sheet, pictures)
        write_png(texture, os.path.join(out, sheet + ".png"))
        with open(os.path.join(out, sheet + ".plist"), "w", encoding="utf-8", newline="\n") as f:
            f.write(plist)
    for name, text in sorted(batsman.shape_files().items()):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    copy_fonts(out)
    sounds.write_all(out)
    check_complete(out, reg)
    write_manifest(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".iphonehd-", dir=parent)
    try:
        generate(work)
        os.chmod(work, 0o755)
        old = None
        if os.path.exists(out):
            old = out + ".old"
            shutil.rmtree(old, ignore_errors=True)
            os.rename(out, old)
        os.rename(work, out)
        if old:
            shutil.rmtree(old, ignore_errors=True)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("generated\n")


if __name__ == "__main__":
    main()
