#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with ctest's summary line.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
build=${KELVARO_BUILD_DIR:-$top/build}
cd "$build"
ctest -j"$(nproc)" --output-on-failure
