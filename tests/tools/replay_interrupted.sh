#!/usr/bin/env bash
# cricket --replay stopped by SIGHUP, SIGINT or SIGTERM, or writing its record into a pipe whose
# reader is gone (cricket --replay F | true), leaves no temporary data folder, prints no record and
# ends by the signal.
# Usage: replay_interrupted.sh CRICKET AUTOPLAY
set -u
cricket=$1 autoplay=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$autoplay" --mode challenge 1 --record "$work/short.replay" >/dev/null 2>&1 || { echo "no recording"; exit 1; }
# The same innings, then hours of frames at its end screen: long enough to be stopped half-way.
sed 's/^end .*/end 5000000/' "$work/short.replay" >"$work/long.replay"

for signal in HUP INT TERM; do
  tmp=$(mktemp -d)
  TMPDIR=$tmp "$cricket" --headless --replay "$work/long.replay" >"$tmp.out" 2>"$tmp.err" &
  pid=$!
  for _ in $(seq 600); do
    ls "$tmp" | grep -q '^cricket-replay-' && break
    sleep 0.05
  done
  sleep 0.3
  if ! ls "$tmp" | grep -q '^cricket-replay-'; then
    echo "SIG$signal: no temporary folder while replaying"; cat "$tmp.err"; kill -KILL $pid; exit 1
  fi
  kill -s "$signal" $pid
  wait $pid
  status=$?
  left=$(ls -A "$tmp")
  printed=$(cat "$tmp.out")
  said=$(cat "$tmp.err")
  rm -rf "$tmp" "$tmp.out" "$tmp.err"
  if [[ -n "$left" ]]; then echo "SIG$signal: left behind: $left"; exit 1; fi
  if [[ -n "$printed" ]]; then echo "SIG$signal: printed a record of a partial innings: $printed"; exit 1; fi
  if [[ $status -lt 128 ]]; then echo "SIG$signal: exit status $status, not ended by the signal"; exit 1; fi
  if [[ "$said" != *"the replay was stopped by"* ]]; then echo "SIG$signal: said: $said"; exit 1; fi
  echo "SIG$signal: ended with status $status, no record, nothing left"
done

tmp=$(mktemp -d)
TMPDIR=$tmp "$cricket" --headless --replay "$work/short.replay" 2>/dev/null | true
status=${PIPESTATUS[0]}
left=$(ls -A "$tmp")
rm -rf "$tmp"
if [[ -n "$left" ]]; then echo "closed pipe: left behind: $left"; exit 1; fi
if [[ $status -ne 141 ]]; then echo "closed pipe: exit status $status, not SIGPIPE's 141"; exit 1; fi
echo "closed pipe: ended by SIGPIPE, nothing left"
