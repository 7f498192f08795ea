#!/usr/bin/env bash
# Runs the tests of a built preset. Every test runs once and counts, except
# the real-process tests (label "processes": client processes against the
# local server), which time their steps and can be stretched by a machine
# busy with the rest of the suite: one of those that fails runs once more,
# named in the output, and a fault fails both runs.
# Usage: scripts/run-tests.sh <preset> [--units | --processes] [ctest arguments...]
# --units runs only the other tests, --processes only the real-process ones.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
units=1
processes=1
part=all
case "${1:-}" in
  --units) processes=0; part=units; shift ;;
  --processes) units=0; part=processes; shift ;;
esac
failed_log="build/$preset/Testing/Temporary/LastTestsFailed.log"
# What each failing test said of its failure, kept past the next CTest run
# (which rewrites its own log): a failed check and the lines after it, a
# sanitizer's report, a crash. .ci/run prints it last, where a long log's
# end still shows it.
summary="build/$preset/Testing/failure-summary-$part.txt"
summarise_failures() {
  local log="build/$preset/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  grep -E -A4 ': Failure$|^\[  FAILED  \]|ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|^SUMMARY:|Segmentation fault|Aborted|\*\*\*Exception' "$log" \
    | grep -v -E '^\[  FAILED  \] [0-9]+ tests?, listed below' | head -n 200 >> "$summary" || true
  # A test that hung until CTest's time-out ends its output inside a test.
  awk '/^\[ RUN      \]/ { run = $0; next }
       /^\[       OK \]|^\[  FAILED  \]|^\[  SKIPPED \]/ { run = ""; next }
       /^<end of output>/ { if (run != "") print "unfinished at the end of its output: " run; run = "" }' \
    "$log" >> "$summary" || true
}
rm -f "$summary"
# A test tree CTest cannot read runs nothing and would still pass: a
# discovery file it refuses, or a tree that lists no test, fails here.
listing=$(ctest --preset "$preset" -N 2>&1) || {
  echo "$listing" | tail -n 40
  echo "== the test tree of build/$preset cannot be read"
  exit 1
}
if grep -qE 'CMake Error|Errors while running CTest|No tests were found' <<<"$listing" \
  || ! grep -qE '^Total Tests: [1-9]' <<<"$listing"; then
  grep -E -A3 'CMake Error|Errors while running CTest|No tests were found|^Total Tests' <<<"$listing" | head -n 40
  echo "== the test tree of build/$preset lists no test or has a configuration error"
  exit 1
fi
status=0
if [ "$units" = 1 ]; then
  ctest --preset "$preset" -j "$(nproc)" -LE processes "$@" || { status=1; summarise_failures; }
fi
# The real-process tests share the slots the preset's client-slots.json gives
# (two, or one on a machine of one core); the ones that sit idle for minutes
# take none and run beside them, each still one of ctest's -j places.
if [ "$processes" = 1 ] && ! ctest --preset "$preset" -j "$(nproc)" -L processes "$@"; then
  summarise_failures
  # Lines of the log read "<number>:<name>".
  [ -f "$failed_log" ] && while IFS=: read -r _ name; do
    echo "== retried: $name"
  done < "$failed_log"
  ctest --preset "$preset" -j "$(nproc)" -L processes --rerun-failed "$@" || { status=1; summarise_failures; }
fi
exit "$status"
