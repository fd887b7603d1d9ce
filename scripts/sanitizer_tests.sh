#!/usr/bin/env bash
# The tests again under the sanitizers, each build in its own folder:
# unit, integration and end-to-end with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on), the same three with
# ThreadSanitizer, then every fuzz target for DQ7_FUZZ_SECONDS (30) seconds
# from its seed corpus. Run by scripts/test.sh, which provides the X server;
# run alone without DISPLAY, it starts a private Xvfb of its own for the
# end-to-end tests, as the test command does.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_seconds=${DQ7_FUZZ_SECONDS:-30}
# Each stage's scratch files (the tests' logs too) in a folder of its own.
work=$(mktemp -d)
xvfb_pid=
trap '[[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/asan" "$work/tsan"
if [[ -z ${DISPLAY:-} ]]; then
  source scripts/packages.sh
  install_packages xvfb
  source scripts/xvfb.sh
  xvfb_start "$work"
  echo "Xvfb on $DISPLAY"
fi

configure_and_build() {
  local folder=$1; shift
  local targets=$1; shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$folder" --target $targets
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan "unit_tests process_end_program integration_tests e2e_tests" -DDQ7_TESTS=ON -DDQ7_ADDRESS_SANITIZER=ON
TEST_TMPDIR="$work/asan" ASAN_OPTIONS="suppressions=$root/tests/asan.supp:detect_leaks=1:strict_string_checks=1:check_initialization_order=1" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -L 'unit|integration|e2e'

echo "== ThreadSanitizer"
configure_and_build build-tsan "unit_tests process_end_program integration_tests e2e_tests" -DDQ7_TESTS=ON -DDQ7_THREAD_SANITIZER=ON
# ThreadSanitizer sleeps a second in every process end while other threads
# live (atexit_sleep_ms); the end-to-end tests that give a game one second to
# end after its X server is gone would measure that sleep instead.
TEST_TMPDIR="$work/tsan" TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=0" \
  ctest --test-dir build-tsan --output-on-failure --timeout 300 -L 'unit|integration|e2e'

echo "== Fuzz targets, ${fuzz_seconds} s each"
# Every tests/fuzz/<target>_fuzz.cpp is a target, as tests/fuzz/CMakeLists.txt
# builds them: the sources are the one list.
fuzz_targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  fuzz_targets+=("$(basename "$source" .cpp)")
done
configure_and_build build-fuzz "${fuzz_targets[*]}" -DCMAKE_CXX_COMPILER=clang++-14 -DDQ7_TESTS=OFF -DDQ7_FUZZ=ON
for target in "${fuzz_targets[@]}"; do
  max_len=400
  [[ $target == save_load_fuzz ]] && max_len=300
  # New inputs go to the scratch folder first named; the seeds stay as they are.
  mkdir -p "$work/$target"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/bin/$target" -max_total_time="$fuzz_seconds" -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/$target-" "$work/$target" "tests/fuzz/corpus/$target" \
        >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "$target found a failure; the input is in build-fuzz/$target-*"
    exit 1
  fi
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | tr -s ' ') in ${fuzz_seconds} s"
done
