#!/usr/bin/env bash
# Builds the game (installing the Debian packages it needs on first use) and
# starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Without DISPLAY the game would end saying only to set it and start again
# (it cannot know how it was started): a player of this command is shown
# the command to type.
if [[ -z ${DISPLAY:-} ]]; then
  echo "scripts/play.sh: no X display: DISPLAY is not set; set it to a running X display" \
    "(e.g. DISPLAY=:0 scripts/play.sh)" >&2
  exit 1
fi
exec build/bin/dq7 "$@"
