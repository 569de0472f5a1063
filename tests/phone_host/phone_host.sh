#!/usr/bin/env bash
# The phone-host test: the SDL host's main menu (build/bin/cricket, without its Java side, seeded), then
# the plain-JVM phone host on the same seed and a fresh store. Arguments: java, the launcher, the
# resource root, the class path, the library path.
set -euo pipefail
java=$1 launcher=$2 resources=$3 classpath=$4 librarypath=$5
work=$(mktemp -d /tmp/cricket-phone-host-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sdl" "$work/phone" "$work/pictures"
# No Java side on either host: the phone test's class path has the engine class only.
JAVA_HOME=/nonexistent-java PATH=/nonexistent-bin SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$launcher" --screenshot "$work/sdl_main_menu.png" --frames 120 --seed 19 --data-dir "$work/sdl" \
  --resource-root "$resources" >/dev/null 2>&1
status=0
"$java" -Djava.awt.headless=true -Djava.library.path="$librarypath" -cp "$classpath" PhoneHost \
  "$resources" "$work/phone" "$work/sdl_main_menu.png" "$work/pictures" || status=$?
# CRICKET_PHONE_HOST_KEEP=DIR keeps both hosts' pictures.
if [[ -n ${CRICKET_PHONE_HOST_KEEP:-} ]]; then cp "$work"/*.png "$work"/pictures/*.png "$CRICKET_PHONE_HOST_KEEP"/; fi
exit $status
