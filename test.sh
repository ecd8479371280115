#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with ctest's summary line.
# A Firebird server on 127.0.0.1 is started for the tests that log in through a server and stopped after.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
build=${KELVARO_BUILD_DIR:-$top/build}
trap '"$top/scripts/firebird_server.sh" stop' EXIT
"$top/scripts/firebird_server.sh" start "$build"
cd "$build"
ctest -j"$(nproc)" --output-on-failure
