#!/usr/bin/env bash
# Installs what is missing, builds corvale with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=debug
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Only the real-process tests run a second time when they fail, each named.
bash scripts/run-tests.sh "$preset" "$@"
