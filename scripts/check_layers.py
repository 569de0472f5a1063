#!/usr/bin/env python3
"""Keeps the layers pointing down: fails when a source file includes across a forbidden edge, or when
the game library links SDL.

    scripts/check_layers.py [--source DIR] [--library build/lib/libcricket.so]

Layers, lowest first: the engine core; the backends (engine/backend/*); the bridge and physics; state;
overlays; the scenes (match, frontend); app. A game file may include its own layer and those below it,
never a backend or platform/. Only engine/backend/sdl includes SDL. Only engine/backend/gles (the GLES2
renderer, which the SDL backend draws with) includes GL. engine/backend/decoding (pictures and fonts with
libpng, libjpeg and FreeType) is the only place that includes those libraries; the other backends sit on
it. Only the bridge, the engine's JNI service, its Java-facing host (engine/backend/host), the browser
host (engine/backend/web), which stands in for the Java VM, and platform/ include jni.h; only the browser
host and platform/web include emscripten's headers. platform/, tools/ and bench/ sit on top; tests/ reach
into every layer.
"""

import argparse
import pathlib
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
SCANNED = ["engine", "game", "platform", "tools", "bench"]

# Game folders and what each may include of the game (its own folder always).
GAME_LAYERS = {
    "bridge": set(),
    "physics": set(),
    "state": {"bridge", "physics"},
    "overlays": {"state", "bridge", "physics"},
    "match": {"frontend", "overlays", "state", "bridge", "physics"},
    "frontend": {"match", "overlays", "state", "bridge", "physics"},
    "app": {"match", "frontend", "overlays", "state", "bridge", "physics"},
}
DECODING = "decoding"
BACKENDS = {"sdl", "headless", "gles", "host", "web", DECODING}
# What each backend may include of the other backends.
BACKEND_BELOW = {
    DECODING: set(),
    "gles": set(),
    "host": {DECODING, "gles"},
    "sdl": {DECODING, "gles", "host"},
    "headless": {DECODING},
    "web": {DECODING, "gles"},
}
SDL_ALLOWED = {"engine/backend/sdl"}
GL_ALLOWED = {"engine/backend/gles"}
DECODING_ALLOWED = {"engine/backend/decoding"}
JNI_SERVICE = {"engine/include/engine/jni_service.h", "engine/src/jni_service.cpp"}
# The Java-facing host, and the browser host, which stands in for the Java VM.
JNI_HOSTS = {"engine/backend/host", "engine/backend/web"}
EMSCRIPTEN_ALLOWED = {"engine/backend/web", "platform/web"}


def is_sdl(header):
    return header.startswith("SDL")


def is_decoder(header):
    return header in {"png.h", "jpeglib.h", "ft2build.h", "hb.h", "hb-ft.h"} or header.startswith(("freetype/", "harfbuzz/"))


def is_gl(header):
    return header.split("/")[0] in {"GL", "GLES", "GLES2", "GLES3", "EGL"} or header.startswith("SDL_opengl")


def layer_of(path):
    """('engine'|'backend'|'game'|'top', folder) for a path relative to the source root."""
    parts = path.parts
    if parts[0] == "engine":
        if parts[1] == "backend" and len(parts) > 3:
            return "backend", parts[2]
        return "engine", None
    if parts[0] == "game" and len(parts) > 2:
        return "game", parts[1]
    return "top", parts[0]


def target_of(quoted):
    """The layer a quoted include names: ('engine'|'backend'|'game'|'desktop'|None, folder)."""
    first = quoted.split("/")[0]
    if "/" not in quoted:
        return None, None  # beside the including file
    if first == "engine":
        return "engine", None
    if first in BACKENDS:
        return "backend", first
    if first in GAME_LAYERS:
        return "game", first
    if first == "desktop":
        return "desktop", first
    return None, None


def check_file(root, path):
    rel = path.relative_to(root)
    rel_text = rel.as_posix()
    kind, folder = layer_of(rel)
    folder_dir = rel.parent.as_posix()
    problems = []
    if kind == "game" and folder not in GAME_LAYERS:
        return [f"{rel_text}: game/{folder}/ has no layer in scripts/check_layers.py"]
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        angle, header = match.group(1) == "<", match.group(2)
        where = f'{rel_text}:{number}: includes {match.group(1)}{header}{">" if angle else chr(34)}'

        def refuse(why):
            problems.append(f"{where}: {why}")

        if angle:
            if is_gl(header) and not any(folder_dir.startswith(d) for d in GL_ALLOWED):
                refuse("GL only in engine/backend/gles/")
            elif is_sdl(header) and not any(folder_dir.startswith(d) for d in SDL_ALLOWED):
                refuse("SDL only in engine/backend/sdl/")
            elif is_decoder(header) and not any(folder_dir.startswith(d) for d in DECODING_ALLOWED):
                refuse("libpng, libjpeg, FreeType and HarfBuzz only in engine/backend/decoding/")
            elif header.startswith("emscripten") and not any(folder_dir.startswith(d) for d in EMSCRIPTEN_ALLOWED):
                refuse("emscripten only in engine/backend/web/ and platform/web/")
            elif header == "jni.h":
                allowed = (kind == "game" and folder == "bridge") or rel_text in JNI_SERVICE or (
                    kind == "top" and folder == "platform") or folder_dir in JNI_HOSTS
                if not allowed:
                    refuse("jni.h only in game/bridge/, the engine's JNI service, its Java-facing host, the browser host and platform/")
            continue
        target, target_folder = target_of(header)
        if target is None:
            continue
        if kind == "engine" and target != "engine":
            refuse("the engine core includes nothing above it")
        elif kind == "backend":
            if target in {"game", "desktop"}:
                refuse("a backend includes only the engine and the backends below it")
            elif target == "backend" and target_folder != folder and target_folder not in BACKEND_BELOW[folder]:
                refuse(f"engine/backend/{folder}/ does not sit on engine/backend/{target_folder}/")
        elif kind == "game":
            if target == "backend":
                refuse("game code reaches the platform only through the engine's interfaces")
            elif target == "desktop":
                refuse("game code never includes platform/")
            elif target == "game" and target_folder != folder and target_folder not in GAME_LAYERS[folder]:
                refuse(f"game/{folder}/ sits below game/{target_folder}/")
    return problems


def check_library(library):
    # readelf reads the NEEDED entries of a library built for any processor (ldd has to load it).
    try:
        dynamic = subprocess.run(["readelf", "-d", library], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        return [f"{library}: readelf failed: {error}"]
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    return [f"{library}: links {name} (the library a phone loads holds no backend)"
            for name in needed if "sdl" in name.lower()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    parser.add_argument("--library", help="libcricket.so to check for SDL")
    args = parser.parse_args()
    root = args.source.resolve()
    problems = []
    scanned = 0
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                scanned += 1
                problems += check_file(root, path)
    if args.library:
        problems += check_library(args.library)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} problem(s), {scanned} files scanned")
        return 1
    print(f"layers: {scanned} files, every include points down" + (", no SDL in the library" if args.library else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
