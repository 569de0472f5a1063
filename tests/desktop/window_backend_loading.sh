#!/usr/bin/env bash
# build/bin/cricket loads SDL only when it opens a window: a headless run (inside the Java VM) and a
# headless replay open no SDL library and not the SDL backend's module; a run in an offscreen window
# loads the module, and SDL with it, and draws its screenshot. What a run opened is read from the
# dynamic loader's own log (LD_DEBUG=files).
# Usage: window_backend_loading.sh CRICKET REPLAY
set -u
cricket=$1 replay=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Runs the command with the loader's log on; prints the shared objects it opened, one a line.
opened() {
  rm -f "$work"/ld.*
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$@" >"$work/out" 2>&1
  local status=$?
  if [[ $status -ne 0 ]]; then
    echo "exit $status: $*" >&2
    cat "$work/out" >&2
    return 1
  fi
  cat "$work"/ld.* | sed -n 's/.*file=\([^ ]*\) .*/\1/p' | sort -u
}

check() {
  local what=$1 expect=$2
  shift 2
  local libraries
  if ! libraries=$(opened "$@"); then
    echo "$what: did not run to its end"
    failed=1
    return
  fi
  local sdl
  sdl=$(grep -E 'libSDL2|libcricket_sdl' <<<"$libraries" | tr '\n' ' ')
  if [[ $expect == none && -n $sdl ]]; then
    echo "$what: loaded $sdl"
    failed=1
  elif [[ $expect == window && ( $sdl != *libcricket_sdl* || $sdl != *libSDL2-2.0* ) ]]; then
    echo "$what: did not load the SDL backend (loaded: ${sdl:-nothing of SDL})"
    failed=1
  else
    echo "$what: ${sdl:-no SDL}"
  fi
}

check "headless run" none "$cricket" --headless --frames 30 --data-dir "$work/headless"
check "headless replay" none "$cricket" --headless --replay "$replay"
check "window" window env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$cricket" --screenshot "$work/shot.png" --frames 2 --data-dir "$work/window"
if [[ ! -s "$work/shot.png" ]]; then
  echo "window: no screenshot"
  failed=1
fi
exit $failed
