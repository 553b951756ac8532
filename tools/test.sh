#!/usr/bin/env bash
# Every test, from nothing: the unit tests in the release build, with the Linux tier and
# with the POSIX tier alone, and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# a short fixed run of each fuzz target, the add-ons that the package ships, the Windows
# build with its unit tests under Wine, the end-to-end tests that drive the real launcher,
# run the packed add-ons on Debian 11 (arm64 under emulation) and the Windows one under
# Wine, and those of the add-on with the POSIX tier alone once more. Ends with the time that
# each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# part LABEL: ends the running part, noting its time, and starts the next one.
timings=()
part_name=
part() {
  if [[ -n $part_name ]]; then
    timings+=("$(printf 'time: %-36s %4d s' "$part_name" $((SECONDS - part_start)))")
  fi
  part_name=$1
  part_start=$SECONDS
}
# The Wine tests keep a wineserver running (tools/wine.sh); it ends with the tests.
trap 'part ""; bash tools/wine.sh stop; printf "%s\n" "" "${timings[@]}"' EXIT

# The Debian 11 roots come over the network; they are made while the first builds compile.
bash tools/sysroot.sh amd64 build-sysroots/linux-x64 &
roots=($!)
bash tools/sysroot.sh arm64 build-sysroots/linux-arm64 &
roots+=($!)
# So does the Wine prefix with the Windows Node.js; its timed lines are shown when it is needed.
wine_log=$(mktemp)
bash tools/wine.sh >"$wine_log" 2>&1 &
wine_setup=$!

part "release build and unit tests (also of the POSIX tier alone)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKODRA_POSIX_TIER_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

part "sanitizer build and unit tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKODRA_SANITIZE=ON
cmake --build build-asan --target unit_tests integration_tests
ctest --test-dir build-asan --output-on-failure -j "$jobs"

part "fuzz targets"
if [ -x tools/fuzz.sh ] || [ -f tools/fuzz.sh ]; then
  bash tools/fuzz.sh "${KODRA_FUZZ_RUNS:-50000}"
fi

part "shipped add-ons (after the roots)"
for pid in "${roots[@]}"; do wait "$pid"; done
cmake --build build --target prebuilds

part "Windows build"
cmake --build build --target prebuild-win32-x64

part "Wine set-up (made meanwhile)"
wine_status=0
wait "$wine_setup" || wine_status=$?
cat "$wine_log"
rm -f "$wine_log"
[[ $wine_status -eq 0 ]]

part "Windows unit tests under Wine"
ctest --test-dir build/prebuild-win32-x64 --output-on-failure -j "$jobs"

part "end-to-end tests"
node --test --test-concurrency="$jobs" test/*.test.js

# What macOS runs, as far as Linux can run it: the add-on with the POSIX tier alone, which
# reports itself as Linux, through every test of the add-on under test. The package and
# Windows tests are about the shipped add-ons, not this one.
part "end-to-end tests of the POSIX tier alone"
posix_suite=()
for file in test/*.test.js; do
  case $file in test/pack.test.js | test/windows.test.js) ;; *) posix_suite+=("$file") ;; esac
done
KODRA_TEST_BUILD=build/posix-only node --test --test-concurrency="$jobs" "${posix_suite[@]}"
