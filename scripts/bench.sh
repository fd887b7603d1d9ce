#!/usr/bin/env bash
# Builds the benchmarks and measuring programs, starts a private Xvfb and
# prints one table: every figure beside its baseline from the same run and
# its goal. Benchmarks report; they never fail on a figure.
#   scripts/bench.sh [start-up runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDQ7_TESTS=ON >/dev/null
cmake --build build --target dq7 bare_window string_statements_bench print_scroll_bench frame_build_bench \
  presentation_bench window_latency game_walk inkey_wake
bin=build/bin

work=$(mktemp -d)
xvfb_pid=
trap '[[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
source scripts/xvfb.sh
xvfb_start "$work"

rows="$work/rows"
: >"$rows"
load_before=$(uptime)

# The statement benchmarks: each work's time beside its baseline's.
for bench in string_statements_bench print_scroll_bench frame_build_bench presentation_bench; do
  echo "== $bench" >&2
  "$bin/$bench" --benchmark_min_time=0.2 >"$work/$bench.out" 2>&1 || { cat "$work/$bench.out" >&2; continue; }
  awk -v goal_strings="<= 3 x baseline" '
    /^work +runtime ns +baseline ns +ratio/ { table = 1; next }
    table && NF == 4 {
      goal = ($1 ~ /^[a-d]_/) ? goal_strings : "-"
      printf "ROW|%s|%.1f ns (%.2f x baseline)|%.1f ns|%s\n", $1, $2, $4, $3, goal
    }' "$work/$bench.out" >>"$rows"
done

# The whole program in the X server, beside the bare FreeGLUT window.
status=0
echo "== window_latency $runs" >&2
"$bin/window_latency" "$runs" | tee -a "$rows" >&2 || status=1
# Ten seconds per wait: the kernel counts CPU time in 10 ms ticks, so a
# shorter look cannot tell 0.3 % from 0.6 %.
echo "== game_walk" >&2
"$bin/game_walk" 10 | tee -a "$rows" >&2 || status=1
echo "== inkey_wake" >&2
"$bin/inkey_wake" | tee -a "$rows" >&2 || status=1
# The page in headless chromium beside its baseline page (the page must be
# built: scripts/web/build.sh --target dq7; tests/web's npm packages too).
echo "== page_bench" >&2
if [[ -f build/web/dq7.js && -d tests/web/node_modules/playwright-core ]]; then
  node bench/web/page_bench.mjs 9 10 | tee -a "$rows" >&2 || status=1
else
  echo "page_bench skipped: build the page (scripts/web/build.sh --target dq7) and run npm ci in tests/web" >&2
  status=1
fi
load_after=$(uptime)

echo
echo "| figure | measured | baseline (same run) | goal |"
echo "|---|---|---|---|"
grep '^ROW|' "$rows" | sed 's/^ROW//; s/|/ | /g; s/^ //; s/$/ |/'
echo
echo "load before: $load_before"
echo "load after:  $load_after"
(( status == 0 )) || echo "some measures did not complete (see above)"
