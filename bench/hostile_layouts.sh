#!/usr/bin/env bash
# The hostile layouts and files through the whole program, release build:
# each case is a game file naming the demo game's program ROMs with a
# hostile layout (written by the layout writer, `korv_layout_write OUT
# --oversized NAME`) or a sparse file far over its size cap in place of the
# layout or the sound ROM. The program opens the game through its test hooks
# (app/testhooks.h), paints its panel and quits; the report gives what it
# said, /usr/bin/time the wall time and the peak resident memory.
#
#   bench/hostile_layouts.sh [offscreen|xcb] [PROGRAM] [CASE ...]
#
# offscreen (default) or xcb under a virtual X server of 1280 x 1024;
# PROGRAM defaults to this tree's release build (give another build's
# build/release/app/korv to compare); with no CASE every case is run.
set -euo pipefail
cd "$(dirname "$0")/.."
platform="${1:-offscreen}"
cmake --preset release > /dev/null
cmake --build --preset release --target korv korv_demo_game korv_layout_write > /dev/null
program="${2:-$PWD/build/release/app/korv}"
shift $(($# < 2 ? $# : 2))
cases=("$@")
if ((${#cases[@]} == 0)); then
  cases=(rle-symbols onebit-symbols rle-reels image-lamps image-lamps-300 lamps-at-limit lamps-at-limit-40
         leds-at-limit sparse-layout sparse-sound-rom)
fi
demo="$PWD/build/release/examples/demo"
writer="$PWD/build/release/tools/korv_layout_write"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$demo"/DEMO.* "$work/"

for name in "${cases[@]}"; do
  layout=DEMO.LAY sound=DEMO.SND
  case "$name" in
    sparse-layout)  # 2.5 GB: the demo's layout, then a hole
      layout=sparse.lay && cp "$demo/DEMO.LAY" "$work/$layout" && truncate -s 2560M "$work/$layout" ;;
    sparse-sound-rom)  # 3 GB: the demo's sound ROM, then a hole
      sound=sparse.snd && cp "$demo/DEMO.SND" "$work/$sound" && truncate -s 3G "$work/$sound" ;;
    *) layout="$name.lay" && QT_QPA_PLATFORM=offscreen "$writer" "$work/$layout" --oversized "$name" ;;
  esac
  printf 'PROG1=DEMO.P1\nSOUND=%s\nLAYOUT=%s\nSPEED=100\n' "$sound" "$layout" > "$work/game.qor"
  rm -f "$work/report.txt" "$work/time.txt"
  run=(env QT_QPA_PLATFORM="$platform" KORV_TEST_GAME="$work/game.qor" KORV_TEST_QUIT_MS=0
       KORV_TEST_REPORT="$work/report.txt" /usr/bin/time -f "%e s %M KB" -o "$work/time.txt" "$program")
  if [[ "$platform" == xcb ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" > /dev/null 2>&1 || true
  else
    "${run[@]}" > /dev/null 2>&1 || true
  fi
  said="$(grep -h -E '^(message|program_loaded) ' "$work/report.txt" 2>/dev/null | tr '\n' ' ' || true)"
  echo "$name: $(tail -n 1 "$work/time.txt") ${said:-(no report)}"
  [[ "$layout" == DEMO.LAY ]] || rm -f "$work/$layout"
  [[ "$sound" == DEMO.SND ]] || rm -f "$work/$sound"
done
