#!/usr/bin/env bash
# The project's one entry point for set-up, build, run and test.
#   scripts/dev.sh run     install what is missing, build, run the main program
#   scripts/dev.sh test    install what is missing, check the layering, build, run every test
#   scripts/dev.sh bench   install what is missing, build and run the benchmarks
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mode="${1:-run}"
shift || true

"$here/scripts/install-deps.sh"

# Includes that break the layer table fail the tests before anything is built.
if [ "$mode" = test ]; then
  python3 "$here/scripts/check-layers.py" "$here"
fi

jobs="$(nproc)"
build_dir="${BUILD_DIR:-$here/build}"
bench=OFF
[ "$mode" = bench ] && bench=ON

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCHMARKS="$bench" >/dev/null
cmake --build "$build_dir" -j "$jobs"

case "$mode" in
  run)
    exec "$build_dir/apps/game/vorlenmark" "$@"
    ;;
  test)
    ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --no-tests=error "$@"
    ;;
  bench)
    for b in "$build_dir"/bench/*_bench; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|bench" >&2
    exit 2
    ;;
esac
