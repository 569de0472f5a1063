#!/usr/bin/env bash
# autoplay stopped by SIGINT or SIGTERM in the middle of a long run leaves no temporary data folder.
# Usage: autoplay_interrupted.sh [EMULATOR] AUTOPLAY (an emulator runs the bot of a cross build)
set -u
autoplay=("$@")
for signal in TERM INT; do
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
