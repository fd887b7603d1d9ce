#!/usr/bin/env bash
# Builds the page (scripts/web/build.sh) and serves build/web/ on
# 127.0.0.1 with the cross-origin isolation headers its threads need; prints
# the address to open. Arguments: --network to serve it to the other
# devices of the machine's networks too (phones and tablets at home: it
# listens on every IPv4 address and prints each address they can open), and
# a port (default 8000; 0 for a free one). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/../.."
network=()
port=8000
for arg in "$@"; do
  case $arg in
    --network) network=(--network) ;;
    *[!0-9]* | "") echo "usage: scripts/web/serve.sh [--network] [port]" >&2; exit 2 ;;
    *) port=$arg ;;
  esac
done
scripts/web/build.sh --target dq7
if (( ${#network[@]} )); then
  echo "open one of the addresses below in a browser, on this machine or on a phone or tablet of its"
  echo "network (over plain http it runs the single-thread build; Ctrl+C stops the server)"
else
  echo "open the address below in a browser (Ctrl+C stops the server)"
fi
exec node scripts/web/serve.mjs build/web "$port" "${network[@]}"
