#!/usr/bin/env bash
# autoplay stopped by SIGINT, SIGTERM or SIGHUP in the middle of a long run, or left by the reader of
# its output (`autoplay | head -c1`), leaves no temporary data folder and ends by the signal.
# Usage: autoplay_interrupted.sh [EMULATOR] AUTOPLAY (an emulator runs the bot of a cross build)
set -u
autoplay=("$@")
# One sweep for every run below: in the cache ctest gives (the build's own, shared with the other
# tests), else in one of this run's own.
if [[ -z ${XDG_CACHE_HOME:-} ]]; then
  cache=$(mktemp -d)
  export XDG_CACHE_HOME=$cache
  trap 'rm -rf "$cache"' EXIT
fi
for signal in TERM INT HUP; do
  tmp=$(mktemp -d)
  # Challenge 1 takes a few balls, so the first line comes soon even under an emulator.
  TMPDIR=$tmp "${autoplay[@]}" --mode challenge 1 --innings 100000 >"$tmp.out" 2>&1 &
  pid=$!
  # Wait for the first innings line: the bot and its folder are set up and play is under way.
  for _ in $(seq 600); do
    grep -q '^innings:' "$tmp.out" 2>/dev/null && break
    sleep 0.1
  done
  if ! ls "$tmp" | grep -q '^cricket-autoplay-'; then
    echo "SIG$signal: no temporary folder while playing"; cat "$tmp.out"; kill -KILL $pid; exit 1
  fi
  kill -s "$signal" $pid
  wait $pid
  status=$?
  left=$(ls -A "$tmp")
  rm -rf "$tmp" "$tmp.out"
  if [[ -n "$left" ]]; then echo "SIG$signal: left behind: $left"; exit 1; fi
  if [[ $status -lt 128 ]]; then echo "SIG$signal: exit status $status, not ended by the signal"; exit 1; fi
  echo "SIG$signal: ended with status $status and left nothing"
done

# The reader goes away after the first byte: the next line autoplay writes meets a closed pipe.
tmp=$(mktemp -d)
TMPDIR=$tmp "${autoplay[@]}" --innings 100000 2>/dev/null | head -c1 >/dev/null
status=${PIPESTATUS[0]}
left=$(ls -A "$tmp")
rm -rf "$tmp"
if [[ -n "$left" ]]; then echo "SIGPIPE: left behind: $left"; exit 1; fi
if [[ $status -ne $((128 + 13)) ]]; then echo "SIGPIPE: exit status $status, not ended by SIGPIPE"; exit 1; fi
echo "SIGPIPE: ended with status $status and left nothing"
