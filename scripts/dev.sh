#!/usr/bin/env bash
# The project's one entry point for set-up, build, run and test.
#   scripts/dev.sh run [OPTIONS]          install what is missing, build, run the main program (one
#                                         headless raid; --seed N, --content DIR, --json, --quiet)
#   scripts/dev.sh test                   install what is missing, check the layering, then build
#                                         and test two ways (docs/quality-builds.md): g++ Release,
#                                         and clang 16 with libFuzzer and the address, leak and
#                                         undefined-behaviour sanitizers; each build runs the whole
#                                         suite, fuzz corpora included (VM_GCC_SANITIZE=1 adds a
#                                         third: g++ with the same sanitizers)
#   scripts/dev.sh bench                  install what is missing, build and run the benchmarks
#   scripts/dev.sh fuzz                   list the fuzz targets
#   scripts/dev.sh fuzz TARGET [SECONDS]  fuzz one target (60 s by default) in the clang build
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
sanitize_dir="$build_dir-asan"
clang_dir="$build_dir-clang"

# A sanitizer report fails the test that caused it; leaks are reported at exit and fail it too.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

configure_gcc() {
  local bench="$1"
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCHMARKS="$bench" >/dev/null
}

# -O1 keeps the sanitizer builds quick to compile and run; the checks do not depend on it.
configure_sanitized() {
  local dir="$1" sanitizers="$2"
  shift 2
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
    -DVM_SANITIZE="$sanitizers" "$@" >/dev/null
}

configure_clang() {
  CC=clang-16 CXX=clang++-16 configure_sanitized "$clang_dir" address,undefined -DVM_FUZZ=ON
}

run_tests() {
  local dir="$1"
  shift
  echo "== tests: $dir"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error "$@"
}

case "$mode" in
  run)
    configure_gcc OFF
    cmake --build "$build_dir" -j "$jobs"
    exec "$build_dir/apps/game/vorlenmark" "$@"
    ;;
  test)
    configure_gcc OFF
    cmake --build "$build_dir" -j "$jobs"
    run_tests "$build_dir" "$@"

    # The g++ sanitizer build repeats clang's checks with the other compiler's instrumentation; it
    # is left to those who ask, so that CI stays well inside its time limit.
    if [ "${VM_GCC_SANITIZE:-0}" = 1 ]; then
      # g++'s undefined-behaviour checks leave out out-of-range float conversions unless asked.
      configure_sanitized "$sanitize_dir" address,undefined,float-cast-overflow
      cmake --build "$sanitize_dir" -j "$jobs"
      run_tests "$sanitize_dir" "$@"
    fi

    configure_clang
    cmake --build "$clang_dir" -j "$jobs"
    run_tests "$clang_dir" "$@"
    ;;
  bench)
    configure_gcc ON
    cmake --build "$build_dir" -j "$jobs"
    for b in "$build_dir"/bench/*_bench; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  fuzz)
    targets=()
    for f in "$here"/fuzz/corpus/*/; do
      targets+=("$(basename "$f")")
    done
    if [ $# -eq 0 ]; then
      printf '%s\n' "${targets[@]}"
      exit 0
    fi
    target="$1"
    seconds="${2:-60}"
    if [ ! -d "$here/fuzz/corpus/$target" ]; then
      echo "no fuzz target '$target'; scripts/dev.sh fuzz lists them" >&2
      exit 2
    fi
    configure_clang
    cmake --build "$clang_dir" -j "$jobs" --target "fuzz_$target"
    # New inputs go to a work folder in the build; the committed corpus is only read. A crash is
    # written under fuzz/findings/<target>/, to be fixed and then moved into the corpus.
    work="$clang_dir/fuzz-work/$target"
    findings="$here/fuzz/findings/$target"
    mkdir -p "$work" "$findings"
    exec "$clang_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$here/fuzz/corpus/$target"
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|bench|fuzz [TARGET [SECONDS]]" >&2
    exit 2
    ;;
esac
