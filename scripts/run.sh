#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release -DCORVALE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target corvale
exec build/release/src/corvale "$@"
