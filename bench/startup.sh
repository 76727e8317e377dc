#!/usr/bin/env bash
# Start-up time of the program with the demo game, release build, on the X11
# platform under a virtual X server (xvfb-run): from the process start to the
# main window's first paint (shown_ms), and to the game's first instruction
# run after its files were loaded (running_ms). Each run opens a fresh copy of
# the demo game in a temporary folder, so the build tree's copy is never
# rewritten; the program's test hooks (app/testhooks.h) give the times, and
# /usr/bin/time the peak resident memory (max_rss_kb).
#
#   bench/startup.sh [runs]     (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
cmake --preset release > /dev/null
cmake --build --preset release --target korv korv_demo_game > /dev/null
program="$PWD/build/release/app/korv"
demo="$PWD/build/release/examples/demo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for ((i = 1; i <= runs; i++)); do
  # The build's DEMO.QOR and DEMO.ram hold what the user played: each run
  # starts from a fresh game file, as the maker writes it, and no RAM file.
  rm -rf "$work/game" && mkdir "$work/game" && cp "$demo"/DEMO.{P1,SND,LAY} "$work/game/"
  QT_QPA_PLATFORM=offscreen "$demo/korv_make_demo" "$work/game"
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb KORV_TEST_GAME="$work/game/DEMO.QOR" \
    KORV_TEST_QUIT_MS=1000 KORV_TEST_REPORT="$work/report.txt" \
    sh -c 'KORV_TEST_T0=$(date +%s%N) exec /usr/bin/time -f "max_rss_kb %M" -o "$0" "$1"' "$work/rss.txt" "$program" \
    > /dev/null
  echo "run $i: $(grep -h -E '^(shown_ms|running_ms|max_rss_kb) ' "$work/report.txt" "$work/rss.txt" | tr '\n' ' ')"
done
