#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts korv.
# Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
# The program, and the demo game it can open (build/release/examples/demo/).
cmake --build --preset release --target korv korv_demo_game
exec build/release/app/korv "$@"
