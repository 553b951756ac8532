#!/usr/bin/env bash
# Times whole processes side by side: the Node.js start-up floor, a `--yes` run of the
# scaffolder with and without the probed tools on PATH, the same probes run by a plain
# shell, and create-vite for comparison. Prints the median of each and its ratio to the
# floor, and the median ratio of the bare-PATH run to the floor over rounds that time the
# two back to back. Run on demand (not part of the tests):  tools/bench.sh [--prebuilt] [ROUNDS]
#
# Needs a built add-on (the launcher loads build/create_kodra_app.node; with --prebuilt, the
# add-on that the package ships for this platform, from prebuilds/, in its platform package
# beside the main one, as an installed package finds it) and, for the create-vite row, npm with access to its package source; without it
# that row is skipped.
set -euo pipefail

PREBUILT=0
if [[ ${1:-} == --prebuilt ]]; then
  PREBUILT=1
  shift
fi
ROUNDS=${1:-15}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LAUNCHER="$ROOT/bin/create-kodra-app.js"
NODE=$(command -v node)
SCAFFOLD_ARGS=(--yes --manager npm --template vanilla)
# The tools a `--yes` npm + vanilla run probes, in the order it probes them.
PROBES='rustc -V; cargo -V; pkg-config webkit2gtk-4.1; pkg-config librsvg-2.0; node -v'

# Extra CA certificates make every Node.js start-up read and parse a bundle: not ours to time.
unset NODE_EXTRA_CA_CERTS
# The launcher would otherwise take the manager from whoever started this script.
unset npm_config_user_agent

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A PATH on which no probed tool exists at all: node is started by its full path, so the
# launcher needs nothing from PATH, and every probe fails to start.
mkdir -p "$WORK/no-tools"

if ((PREBUILT)); then
  platform=$("$NODE" -p 'process.platform + "-" + process.arch')
  addon="$ROOT/prebuilds/$platform/create_kodra_app.node"
  [[ -f $addon ]] || {
    echo "bench: no $addon; build it with: cmake --build build --target prebuilds" >&2
    exit 1
  }
  # An installed package's layout, without the checkout's build/ that the launcher would
  # prefer: the main package and beside it the platform package with the add-on.
  mkdir -p "$WORK/node_modules/create-kodra-app" "$WORK/node_modules/create-kodra-app-$platform"
  cp -r "$ROOT/bin" "$ROOT/package.json" "$WORK/node_modules/create-kodra-app/"
  cp "$addon" "$WORK/node_modules/create-kodra-app-$platform/"
  echo '{"name":"create-kodra-app-'"$platform"'"}' >"$WORK/node_modules/create-kodra-app-$platform/package.json"
  LAUNCHER="$WORK/node_modules/create-kodra-app/bin/create-kodra-app.js"
fi

# The clock in microseconds, read by the shell itself: a `date` process for every reading
# would add its own start-up to the times and their noise.
now_us() { NOW=${EPOCHREALTIME/[.,]/}; }

declare -A MEDIAN

# measure LABEL SEARCH-PATH COMMAND...: runs COMMAND ROUNDS times with PATH set to
# SEARCH-PATH, each in a fresh empty directory, with output discarded; records the median wall
# time in milliseconds. Every row's process replaces the shell that times it, so that no
# row pays for a program more than the others (an `env` setting PATH, a shell waiting).
measure() {
  local label=$1 search=$2
  shift 2
  local samples="$WORK/samples"
  : >"$samples"
  local i start end dir
  for ((i = 0; i < ROUNDS; i++)); do
    dir="$WORK/run/$label-$i"
    mkdir -p "$dir"
    now_us
    start=$NOW
    (cd "$dir" && PATH=$search && exec "$@" </dev/null >/dev/null 2>&1) || {
      echo "bench: '$label' failed in round $i: $*" >&2
      return 1
    }
    now_us
    end=$NOW
    echo $((end - start)) >>"$samples"
    rm -rf "$dir"
  done
  MEDIAN[$label]=$(median "$samples" 1000 1)
}

# median FILE DIVISOR DECIMALS: the median of the numbers in FILE, divided by DIVISOR.
median() {
  sort -n "$1" | awk -v d="$2" -v p="$3" '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.*f", p, m / d }'
}

# The bare-PATH run against the floor in pairs: each round times `node -e 0` and then the
# run back to back, so that both meet the same load on the machine; records the median of
# the rounds' ratios.
paired() {
  local ratios="$WORK/ratios"
  : >"$ratios"
  local i dir start middle end
  for ((i = 0; i < ROUNDS; i++)); do
    dir="$WORK/run/pair-$i"
    mkdir -p "$dir"
    now_us
    start=$NOW
    (cd "$dir" && exec "$NODE" -e 0 </dev/null >/dev/null 2>&1)
    now_us
    middle=$NOW
    (cd "$dir" && PATH="$WORK/no-tools" && exec "$NODE" "$LAUNCHER" "${SCAFFOLD_ARGS[@]}" app </dev/null >/dev/null 2>&1) || {
      echo "bench: the paired run failed in round $i" >&2
      return 1
    }
    now_us
    end=$NOW
    echo $(((end - middle) * 10000 / (middle - start))) >>"$ratios"
    rm -rf "$dir"
  done
  PAIRED=$(median "$ratios" 10000 2)
}

echo "rounds: $ROUNDS, node $("$NODE" -v), add-on: $( ((PREBUILT)) && echo "prebuilt ($addon)" || echo "build/")"

measure floor "$PATH" "$NODE" -e 0
measure kodra-bare-path "$WORK/no-tools" "$NODE" "$LAUNCHER" "${SCAFFOLD_ARGS[@]}" app
measure kodra-real-path "$PATH" "$NODE" "$LAUNCHER" "${SCAFFOLD_ARGS[@]}" app
measure shell-probes "$PATH" sh -c "{ $PROBES; } >/dev/null 2>&1; true"
paired

VITE_DIR="$WORK/vite"
mkdir -p "$VITE_DIR"
if (cd "$VITE_DIR" && npm install --no-audit --no-fund --silent create-vite >/dev/null 2>&1); then
  VITE="$VITE_DIR/node_modules/create-vite/index.js"
  # A create-vite that does not run here costs its row, not the figures measured already.
  measure create-vite "$PATH" "$NODE" "$VITE" app --template vanilla --no-interactive --no-immediate ||
    echo "bench: create-vite did not run; its row is skipped" >&2
else
  echo "bench: create-vite could not be installed; its row is skipped" >&2
fi

printf '\n%-18s %12s %10s\n' "process" "median ms" "x floor"
for label in floor kodra-bare-path kodra-real-path shell-probes create-vite; do
  [[ -n "${MEDIAN[$label]:-}" ]] || continue
  printf '%-18s %12s %10s\n' "$label" "${MEDIAN[$label]}" \
    "$(awk -v a="${MEDIAN[$label]}" -v b="${MEDIAN[floor]}" 'BEGIN { printf "%.2f", a / b }')"
done
printf '\npaired rounds, kodra-bare-path / floor: median %s\n' "$PAIRED"
real=${MEDIAN[kodra-real-path]}
bare=${MEDIAN[kodra-bare-path]}
shell=${MEDIAN[shell-probes]}
awk -v real="$real" -v bare="$bare" -v shell="$shell" 'BEGIN {
  printf "\nprobing cost in the run (real PATH - bare PATH): %.1f ms; the same probes from sh: %.1f ms\n",
    real - bare, shell }'
if [[ -n "${MEDIAN[create-vite]:-}" ]]; then
  awk -v real="$real" -v vite="${MEDIAN[create-vite]}" 'BEGIN {
    printf "kodra (real PATH) / create-vite: %.2f\n", real / vite }'
fi
