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
# offscreen (default) or xcb under a virtual X server; PROGRAM defaults to
# this tree's release build (give another build's build/release/app/korv to
# compare); with no CASE every case is run ("demo" is the demo game's own
# layout, for comparison). Settings, from the environment:
#   SCREEN=1280x1024   the virtual X server's screen (xcb only)
#   RESIZE=1920x1080   (xcb only) once the game is loaded, the main window is
#                      resized to this with xdotool, as a user maximising it
#                      would; the program keeps running for QUIT_MS, grabs its
#                      panel at the new size (the test hooks' check at the
#                      end, which paints it whole) and closes
#   QUIT_MS=0          how long the program runs on after the load (1000 when
#                      RESIZE is given); the wall time includes it
#   LIMIT_S=120        each run is killed after this many seconds
#   LIMIT_MB=6144      each run's address space is capped (ulimit -v) here,
#                      so that a case that would take more fails instead of
#                      swamping the machine
#   VERBOSE=1          the program's own output is shown
#   PANELS=folder      the panel as the program grabbed it last (when QUIT_MS
#                      or RESIZE lets it run on) is kept there as CASE.png
set -euo pipefail
cd "$(dirname "$0")/.."
platform="${1:-offscreen}"
screen="${SCREEN:-1280x1024}"
resize="${RESIZE:-}"
[[ "$platform" == xcb ]] || resize=""
quit_ms="${QUIT_MS:-$([[ -n "$resize" ]] && echo 1000 || echo 0)}"
limit_s="${LIMIT_S:-120}"
limit_mb="${LIMIT_MB:-6144}"
cmake --preset release > /dev/null
cmake --build --preset release --target korv korv_demo_game korv_layout_write > /dev/null
program="${2:-$PWD/build/release/app/korv}"
shift $(($# < 2 ? $# : 2))
cases=("$@")
if ((${#cases[@]} == 0)); then
  cases=(demo rle-symbols onebit-symbols rle-reels image-lamps image-lamps-300 lamps-at-limit lamps-at-limit-40
         leds-at-limit sparse-layout sparse-sound-rom caption-label caption-lamp caption-button window-grows
         unpacks-255 oval-buttons full-hd inherited-children inherited-children-80 repeated-references
         nested-children caption-image caption-tables markup-texts markup-property
         staircase-displays still-reel)
fi
demo="$PWD/build/release/examples/demo"
writer="$PWD/build/release/tools/korv_layout_write"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$demo"/DEMO.* "$work/"

# Runs the program (its arguments) within the caps and, when asked to,
# resizes its main window once the game is loaded: a script of its own, so
# that it runs under xvfb-run too.
{
  echo "ulimit -v $((limit_mb * 1024))"
  if [[ -z "$resize" ]]; then
    echo "exec timeout --foreground -s KILL $limit_s \"\$@\""
  else
    echo "timeout --foreground -s KILL $limit_s \"\$@\" &"
    echo "pid=\$!"
    echo "for ((i = 0; i < $limit_s * 10; ++i)); do"
    echo "  [[ -e '$work/ready' ]] || ! kill -0 \$pid 2> /dev/null && break"
    echo "  sleep 0.1"
    echo "done"
    echo "if [[ -e '$work/ready' ]]; then"
    echo "  window=\"\$(xdotool search --onlyvisible --class korv | head -n 1)\""
    echo "  [[ -n \"\$window\" ]] && xdotool windowsize \"\$window\" ${resize%x*} ${resize#*x}"
    echo "fi"
    echo "wait \$pid"
  fi
} > "$work/run_capped.sh"

for name in "${cases[@]}"; do
  layout=DEMO.LAY sound=DEMO.SND
  case "$name" in
    demo) ;;
    sparse-layout)  # 2.5 GB: the demo's layout, then a hole
      layout=sparse.lay && cp "$demo/DEMO.LAY" "$work/$layout" && truncate -s 2560M "$work/$layout" ;;
    sparse-sound-rom)  # 3 GB: the demo's sound ROM, then a hole
      sound=sparse.snd && cp "$demo/DEMO.SND" "$work/$sound" && truncate -s 3G "$work/$sound" ;;
    *) layout="$name.lay" && QT_QPA_PLATFORM=offscreen "$writer" "$work/$layout" --oversized "$name" 2> /dev/null ;;
  esac
  printf 'PROG1=DEMO.P1\nSOUND=%s\nLAYOUT=%s\nSPEED=100\n' "$sound" "$layout" > "$work/game.qor"
  rm -f "$work/report.txt" "$work/report.txt.panel.png" "$work/time.txt" "$work/ready"
  run=(env QT_QPA_PLATFORM="$platform" KORV_TEST_GAME="$work/game.qor" KORV_TEST_QUIT_MS="$quit_ms"
       KORV_TEST_READY="$work/ready" KORV_TEST_REPORT="$work/report.txt"
       /usr/bin/time -f "%e s %M KB" -o "$work/time.txt" bash "$work/run_capped.sh" "$program")
  if [[ "$platform" == xcb ]]; then
    xvfb-run -a -s "-screen 0 ${screen}x24" "${run[@]}" > "$work/out.txt" 2>&1 || true
  else
    "${run[@]}" > "$work/out.txt" 2>&1 || true
  fi
  [[ -z "${VERBOSE:-}" ]] || cat "$work/out.txt"
  [[ -z "${PANELS:-}" || ! -e "$work/report.txt.panel.png" ]] || cp "$work/report.txt.panel.png" "$PANELS/$name.png"
  said="$(grep -h -E '^(message|program_loaded) ' "$work/report.txt" 2>/dev/null | tr '\n' ' ' || true)"
  echo "$name: $(tail -n 1 "$work/time.txt") ${said:-(no report: killed, or out of memory)}"
  [[ "$layout" == DEMO.LAY ]] || rm -f "$work/$layout"
  [[ "$sound" == DEMO.SND ]] || rm -f "$work/$sound"
done
