#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs
# each for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
if ! command -v clang++ > /dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y --no-install-recommends clang
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORV_SANITIZE=ON -DKORV_FUZZ=ON -DKORV_BUILD_BENCH=OFF
targets=(korv_fuzz_sound_rom korv_fuzz_disassembler korv_fuzz_gamefile korv_fuzz_powerarc korv_fuzz_component_stream
  korv_fuzz_bitmap korv_fuzz_layout_file)
cmake --build build/fuzz --target "${targets[@]}" korv_fuzz_seeds
# The component stream, bitmap and layout file targets start from what the
# layout writer makes.
mkdir -p build/fuzz/corpus/korv_fuzz_component_stream build/fuzz/corpus/korv_fuzz_bitmap \
  build/fuzz/corpus/korv_fuzz_layout_file
build/fuzz/tools/korv_fuzz_seeds build/fuzz/corpus/korv_fuzz_component_stream build/fuzz/corpus/korv_fuzz_bitmap \
  build/fuzz/corpus/korv_fuzz_layout_file
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  # The committed corpus of a target (tests/fuzz/corpus/<name>, which the test
  # command replays) seeds it too; new finds go to build/fuzz/corpus.
  # Absolute paths: the layout target changes its working folder on its first
  # input, before libFuzzer reads the seeds.
  seeds="$PWD/tests/fuzz/corpus/${t#korv_fuzz_}"
  [ -d "$seeds" ] || seeds=""
  # Qt's font set-up keeps fontconfig's caches for the life of the process,
  # which the leak check would take for a leak of the first input.
  leaks=1
  case "$t" in korv_fuzz_component_stream | korv_fuzz_layout_file) leaks=0 ;; esac
  ASAN_OPTIONS="detect_leaks=$leaks" "build/fuzz/tests/fuzz/$t" -max_total_time="$seconds" "$PWD/build/fuzz/corpus/$t" $seeds
done
