#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts korv.
# Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korv
exec build/release/app/korv "$@"
