#!/usr/bin/env bash
# Every test, from nothing: the unit tests in the release build and again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fixed run of each fuzz target,
# and the end-to-end tests that drive the real launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKODRA_SANITIZE=ON
cmake --build build-asan --target unit_tests
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x tools/fuzz.sh ] || [ -f tools/fuzz.sh ]; then
  bash tools/fuzz.sh "${KODRA_FUZZ_RUNS:-50000}"
fi

node --test --test-concurrency="$jobs" test/*.test.js
