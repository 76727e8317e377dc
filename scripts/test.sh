#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: in the dev
# preset (AddressSanitizer and UBSan) and in the release preset (-O2 with
# link-time optimisation, the build users run). Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in dev release; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
failed=()
for preset in dev release; do
  echo "== tests: $preset"
  # The shell's tests start the program itself, on X servers of their own:
  # they run one at a time, everything else in parallel.
  { ctest --preset "$preset" -j "$(nproc)" -LE '^app$' && ctest --preset "$preset" -L '^app$'; } || failed+=("$preset")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "tests failed in: ${failed[*]}" >&2
  exit 1
fi
