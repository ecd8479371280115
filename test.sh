#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with ctest's summary line.
# A Firebird server of this run alone (its own port and folders, on 127.0.0.1) is started for the tests
# that log in through a server and stopped after; those tests fail rather than skip when it is missing.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
KELVARO_WITH_SERVER=1 "$top/scripts/deps.sh"
"$top/scripts/build.sh"
build=${KELVARO_BUILD_DIR:-$top/build}
KELVARO_FB_STATE=$(mktemp -d /tmp/kelvaro-fb.XXXXXX)
export KELVARO_FB_STATE KELVARO_FB_REQUIRED=1
trap '"$top/scripts/firebird_server.sh" stop' EXIT
"$top/scripts/firebird_server.sh" start "$build"
cd "$build"
ctest -j"$(nproc)" --output-on-failure
