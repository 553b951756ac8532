#!/usr/bin/env bash
# Every test, from nothing: the unit tests in the release build, with the Linux tier and
# with the POSIX tier alone, and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# a short fixed run of each fuzz target, the add-ons that the packages ship (built
# meanwhile) and the packages, the Windows unit tests under Wine, the end-to-end tests that
# drive the real launcher, run the packed add-ons on Debian 11 (arm64 under emulation), the
# Windows one under Wine and the musl ones on Debian's musl, and those of the add-on with the
# POSIX tier alone once more. Ends with the time that each part took.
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
bash tools/sysroot.sh amd64 build-sysroots/linux-x64 >/dev/null 2>&1 &
bash tools/sysroot.sh arm64 build-sysroots/linux-arm64 >/dev/null 2>&1 &
# So do zig, zlib's sources and Debian's musl for the macOS and musl add-ons.
bash tools/cross-tools.sh build-sysroots/cross-tools >/dev/null 2>&1 &
# So does the Wine prefix with the Windows Node.js; its timed lines are shown when it is needed.
wine_log=$(mktemp)
bash tools/wine.sh >"$wine_log" 2>&1 &
wine_setup=$!

part "release build and unit tests (also of the POSIX tier alone)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKODRA_POSIX_TIER_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

# The shipped add-ons, one build per platform, are built in the background while the
# sanitizer build and the fuzz targets run in build trees of their own.
prebuilds_log=$(mktemp)
(
  start=$SECONDS
  # The roots are another shell's children: asked again, each waits for its first run's lock
  # and then finds itself made (or tries again, and says why it cannot).
  bash tools/sysroot.sh amd64 build-sysroots/linux-x64
  bash tools/sysroot.sh arm64 build-sysroots/linux-arm64
  bash tools/cross-tools.sh build-sysroots/cross-tools
  echo "roots and cross tools ready after $((SECONDS - start)) s"
  cmake --build build --target prebuilds
  echo "shipped add-ons built in $((SECONDS - start)) s"
) >"$prebuilds_log" 2>&1 &
prebuilds_job=$!

part "sanitizer build and unit tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKODRA_SANITIZE=ON
cmake --build build-asan --target unit_tests integration_tests
ctest --test-dir build-asan --output-on-failure -j "$jobs"

part "fuzz targets"
if [ -x tools/fuzz.sh ] || [ -f tools/fuzz.sh ]; then
  bash tools/fuzz.sh "${KODRA_FUZZ_RUNS:-50000}"
fi

part "shipped add-ons (the rest of their time)"
prebuilds_status=0
wait "$prebuilds_job" || prebuilds_status=$?
if [[ $prebuilds_status -ne 0 ]]; then cat "$prebuilds_log"; else tail -n 2 "$prebuilds_log"; fi
rm -f "$prebuilds_log"
[[ $prebuilds_status -eq 0 ]]

part "packages (npm run pack:all)"
# The main package and one per platform, into dist/, from which the end-to-end tests take
# the shipped add-ons.
node tools/pack-all.js --no-build >/dev/null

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
# reports itself as Linux, through every test of the add-on under test. The package,
# Windows, musl and macOS tests are about the shipped add-ons, not this one.
part "end-to-end tests of the POSIX tier alone"
posix_suite=()
for file in test/*.test.js; do
  case $file in test/pack.test.js | test/windows.test.js | test/musl.test.js | test/macos.test.js) ;; *) posix_suite+=("$file") ;; esac
done
KODRA_TEST_BUILD=build/posix-only node --test --test-concurrency="$jobs" "${posix_suite[@]}"
