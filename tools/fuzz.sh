#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang-19 and runs each for a fixed number
# of runs (default 200000) from its seed corpus in test/fuzz/<target>/. Exits non-zero on any
# crash, leak or failed invariant, or when the compiler is missing.
#
#   tools/fuzz.sh [RUNS]
set -euo pipefail

runs="${1:-200000}"
if ! [[ "$runs" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [RUNS]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
targets=(lte_fuzz manifest_fuzz name_rules_fuzz)

if ! command -v clang++-19 >/dev/null 2>&1 || ! command -v clang-19 >/dev/null 2>&1; then
  echo "fuzz.sh: clang++-19 not found; install clang-19 and libclang-rt-19-dev" >&2
  exit 1
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

CC=clang-19 CXX=clang++-19 cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKODRA_FUZZ=ON -DKODRA_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  seeds="$root/test/fuzz/$target"
  # New inputs go to a scratch corpus so the committed seeds stay as they are.
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  echo "== $target: $runs runs"
  if "$build/$target" -runs="$runs" -seed=1 -artifact_prefix="$artifacts/" "$work" "$seeds" \
      >"$build/$target.log" 2>&1; then
    tail -n 1 "$build/$target.log"
    echo "== $target: $runs runs without a crash"
  else
    tail -n 40 "$build/$target.log" >&2
    echo "== $target: FAILED (log: $build/$target.log, inputs: $artifacts/)" >&2
    status=1
  fi
done
exit "$status"
