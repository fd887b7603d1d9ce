#!/usr/bin/env bash
# Makes the README's pictures from a real run: builds the game, starts it in
# a private Xvfb server, drives it with real key events to the title screen
# and through a round, and captures the window into docs/title.png and
# docs/round.png. Needs xvfb, xdotool and imagemagick (the test command
# installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/test.sh once, or install xvfb xdotool imagemagick"; exit 1; }
done

work=$(mktemp -d)
save=build/bin/readme-shot
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work" "$save"
}
trap cleanup EXIT

source scripts/xvfb.sh
xvfb_start "$work" 1024x768x24

rm -f "$save"
build/bin/dq7 &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Untitled$' | head -n1)
xdotool windowmove "$window" 0 0 windowfocus --sync "$window" mousemove --window "$window" 320 200

# Lets the game draw what the last keys asked for (a frame every 32 ms).
settle() { sleep 0.5; }
keys() { xdotool type --delay 80 "$1"; }
enter() { xdotool key Return; sleep 0.1; }

settle
import -window "$window" docs/title.png

# A new play record: save file, money, the player's name key by key.
keys 2; settle
keys "${save##*/}"; enter
keys 1000; enter
keys PLAYER; enter; settle
# Half the cash, seven new numbers; the draw and its result stay on screen
# until a key is pressed.
keys h; keys n; settle
for number in 3 9 14 22 31 40 47; do
  keys "$number"; enter
done
settle
import -window "$window" docs/round.png
echo "Wrote docs/title.png and docs/round.png"
