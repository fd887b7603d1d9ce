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
  awk '
    /^work +runtime ns +baseline ns +ratio/ { table = 1; next }
    table && NF == 4 {
      goal = "-"
      if ($1 ~ /^a_/) goal = "<= 3 x baseline"
      if ($1 ~ /^b_/) goal = "<= 1 x baseline"
      if ($1 ~ /^c_/) goal = "<= 4 x baseline"
      if ($1 ~ /^d_/) goal = "<= 3 x baseline"
      printf "ROW|%s|%.1f ns (%.2f x baseline)|%.1f ns|%s\n", $1, $2, $4, $3, goal
    }' "$work/$bench.out" >>"$rows"
done

# Instructions per string statement, the figure to compare between commits:
# it does not move with the machine's load. Each benchmark runs a fixed
# number of times under callgrind; a one-iteration run's count, start-up and
# set-up, is taken off. The setup script installs valgrind with the tests.
if command -v valgrind >/dev/null; then
  echo "== string statement instructions (callgrind)" >&2
  instructions() {  # filter iterations -> instructions collected
    DQ7_BENCH_ITERATIONS=$2 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "$bin/string_statements_bench" --benchmark_filter="$1" 2>&1 | awk '/Collected/ { print $NF }'
  }
  per_statement() {  # filter -> instructions per iteration
    local n=200000 one many
    one=$(instructions "$1" 1)
    many=$(instructions "$1" "$n")
    echo $(( (many - one) / (n - 1) ))
  }
  for shape in a_mid_one_character b_concat_two_10 c_compare_literal d_chr_then_asc; do
    runtime=$(per_statement "^$shape/runtime")
    baseline=$(per_statement "^$shape/baseline")
    echo "ROW|$shape instructions|$runtime per statement ($(awk -v r="$runtime" -v b="$baseline" 'BEGIN { printf "%.2f", r / b }') x baseline)|$baseline per statement|-" >>"$rows"
  done
else
  echo "valgrind is not installed: no instruction counts" >&2
fi

# The whole program in the X server, beside the bare FreeGLUT window.
status=0
echo "== window_latency $runs" >&2
"$bin/window_latency" "$runs" | tee -a "$rows" >&2 || status=1
# The same starts on a desktop with the accessibility bus (the game's
# bridge registers there, off the start path), then with Orca listening as
# well (the game then keeps the screen's text for it).
echo "== window_latency with an accessibility bus" >&2
dbus-run-session -- "$bin/window_latency" "$runs" "" "with an accessibility bus" 2>/dev/null | tee -a "$rows" >&2 ||
  status=1
echo "== window_latency with a screen reader" >&2
bench/with_reader.py "$work/reader" "$bin/window_latency" "$runs" "" "with Orca listening" | tee -a "$rows" >&2 ||
  status=1
# Ten seconds per wait: the kernel counts CPU time in 10 ms ticks, so a
# shorter look cannot tell 0.3 % from 0.6 %.
echo "== game_walk" >&2
"$bin/game_walk" 10 | tee -a "$rows" >&2 || status=1
# The same walk with Orca listening: the game then keeps each frame's text
# for it and tells it every change.
echo "== game_walk with a screen reader" >&2
bench/with_reader.py "$work/reader-walk" "$bin/game_walk" 10 |
  sed 's/^ROW|\([^|]*\)|/ROW|\1, with Orca listening|/' | tee -a "$rows" >&2 || status=1
echo "== inkey_wake" >&2
"$bin/inkey_wake" | tee -a "$rows" >&2 || status=1
# The page in headless chromium beside its baseline page (the page must be
# built: scripts/web/build.sh --target dq7; tests/web's npm packages too).
echo "== page_bench" >&2
if [[ -f build/web/dq7.js && -f build/web/dq7-single.js && -d tests/web/node_modules/playwright-core ]]; then
  # Thirty seconds per wait: the browser's few tenths of a percent drift
  # by more than that over ten seconds.
  node bench/web/page_bench.mjs 9 30 | tee -a "$rows" >&2 || status=1
  # Where the opening goes, step by step (module compiled, workers loaded,
  # storage opened, window open, first frame), beside the floor page's.
  echo "== opening_steps" >&2
  node bench/web/opening_steps.mjs 9 | tee -a "$rows" >&2 || status=1
  # The single-thread build, as a page that cannot share memory runs it.
  echo "== page_bench (single-thread build)" >&2
  node bench/web/page_bench.mjs 9 30 single | tee -a "$rows" >&2 || status=1
  # The same page on a phone (its viewport, touch, the CPU slowed 4x).
  echo "== phone_bench" >&2
  node bench/web/phone_bench.mjs 9 30 | tee -a "$rows" >&2 || status=1
  echo "== phone_bench (single-thread build)" >&2
  node bench/web/phone_bench.mjs 9 30 single | tee -a "$rows" >&2 || status=1
  # Opened to the title (cold, warm) and key to screen in each engine:
  # Chromium, Firefox and WebKit (tests/web/engines.mjs), each beside the
  # baseline page in the same browser.
  echo "== engine_bench" >&2
  if [[ -d tests/web/node_modules/ws ]]; then
    node bench/web/engine_bench.mjs 5 | tee -a "$rows" >&2 || status=1
  else
    echo "engine_bench skipped: run npm ci in tests/web" >&2
    status=1
  fi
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
