#!/usr/bin/env bash
# A native bot's innings replayed by the browser build: the batting bot records an innings and prints
# its record, web_replay.js plays the recording under node, and both lines must be the same.
#   replay_check.sh AUTOPLAY NODE WEB_REPLAY_JS WORK_DIR
set -euo pipefail
autoplay=$1 node=$2 replay=$3 work=$4
if [[ ! -x $autoplay ]]; then
  echo "replay_check: no native batting bot at $autoplay (build the default preset first)" >&2
  exit 1
fi
mkdir -p "$work"
status=0
# Free play and a challenge (its goals, its rows of the ladder).
for run in "--mode endless --seed 7" "--mode challenge 6 --seed 11"; do
  name=$(tr -c 'a-z0-9' '_' <<<"$run")
  # shellcheck disable=SC2086
  "$autoplay" $run --innings 1 --json --record "$work/$name.replay" >"$work/$name.native.json"
  "$node" --no-experimental-fetch "$replay" "$work/$name.replay" >"$work/$name.web.json"
  if cmp -s "$work/$name.native.json" "$work/$name.web.json"; then
    echo "replay_check: $run: the browser build's record is the bot's: $(head -c 120 "$work/$name.native.json")..."
  else
    echo "replay_check: $run: the records differ" >&2
    diff "$work/$name.native.json" "$work/$name.web.json" >&2 || true
    status=1
  fi
done
exit $status
