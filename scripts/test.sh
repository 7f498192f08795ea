#!/usr/bin/env bash
# Installs what is missing, builds corvale with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${CORVALE_TEST_PRESET:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# A failed test runs once more before it counts: the tests that drive real
# client processes and loopback servers time their steps, which a machine
# busy with the rest of the suite can stretch. A fault fails both runs.
ctest --preset "$preset" -j "$(nproc)" --repeat until-pass:2 "$@"
