#!/usr/bin/env bash
# Times whole processes side by side: the Node.js start-up floor, a `--yes` run of the
# scaffolder with and without the probed tools on PATH, the same probes run by a plain
# shell, and create-vite for comparison, each round running every row once. Prints the median
# of each and its ratio to the floor; then the median ratio of the bare-PATH run to the floor
# over rounds that time the two back to back, beside the same figure for the floor against
# itself, which shows what the harness alone reads. Run on demand (not part of the tests):
#   tools/bench.sh [--prebuilt] [ROUNDS]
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

# median FILE DIVISOR DECIMALS: the median of the numbers in FILE, divided by DIVISOR.
median() {
  sort -n "$1" | awk -v d="$2" -v p="$3" '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.*f", p, m / d }'
}

# The rows, each a function that runs its process once in directory $1 with output
# discarded. Every row's process replaces the shell that times it, so that no row pays for a
# program more than the others (an `env` setting PATH, a shell waiting).
floor() { (cd "$1" && exec "$NODE" -e 0 </dev/null >/dev/null 2>&1); }
kodra-bare-path() {
  (cd "$1" && PATH="$WORK/no-tools" && exec "$NODE" "$LAUNCHER" "${SCAFFOLD_ARGS[@]}" app </dev/null >/dev/null 2>&1)
}
kodra-real-path() { (cd "$1" && exec "$NODE" "$LAUNCHER" "${SCAFFOLD_ARGS[@]}" app </dev/null >/dev/null 2>&1); }
shell-probes() { (cd "$1" && exec sh -c "{ $PROBES; } >/dev/null 2>&1; true" </dev/null >/dev/null 2>&1); }
create-vite() {
  (cd "$1" && exec "$NODE" "$VITE" app --template vanilla --no-interactive --no-immediate </dev/null >/dev/null 2>&1)
}

# time_row ROW DIR: runs ROW once in DIR (made and removed here); its wall time in
# microseconds in ELAPSED, or a failure.
time_row() {
  local start
  mkdir -p "$2"
  now_us
  start=$NOW
  "$1" "$2" || return 1
  now_us
  ELAPSED=$((NOW - start))
  rm -rf "$2"
}

# measure ROW...: ROUNDS rounds, each running every row once in an order drawn afresh, so
# that every row meets the machine as the others do and none always follows the same one (a
# run after the probing rows' many processes is slower); records each row's median wall time
# in milliseconds. A row that fails is left out of the rounds after, with a word why.
declare -A MEDIAN
measure() {
  local rows=("$@")
  local -A failed=()
  local i k j row
  for row in "${rows[@]}"; do : >"$WORK/samples-$row"; done
  for ((i = 0; i < ROUNDS; i++)); do
    for ((k = ${#rows[@]} - 1; k > 0; k--)); do
      j=$((RANDOM % (k + 1)))
      row=${rows[k]} rows[k]=${rows[j]} rows[j]=$row
    done
    for row in "${rows[@]}"; do
      [[ -z ${failed[$row]:-} ]] || continue
      if time_row "$row" "$WORK/run/$row-$i"; then
        echo "$ELAPSED" >>"$WORK/samples-$row"
      else
        echo "bench: '$row' failed in round $i; its row is skipped" >&2
        failed[$row]=1
      fi
    done
  done
  for row in "${rows[@]}"; do
    [[ -n ${failed[$row]:-} ]] || MEDIAN[$row]=$(median "$WORK/samples-$row" 1000 1)
  done
}

# The bare-PATH run against the floor in pairs, so that both meet the same load on the
# machine: records the median of the rounds' ratios in PAIRED. Of two runs back to back the
# second is the slower one, by one to four per cent even when both are `node -e 0`, so the
# pair's order alternates from round to round. The floor is also paired with itself the same
# way (FLOOR_PAIRED): the harness's own bias and noise, against which to read the ratio.
# pair_ratios ROW RESULT-VARIABLE: times the floor and ROW back to back ROUNDS times.
pair_ratios() {
  local row=$1
  local ratios="$WORK/ratios"
  : >"$ratios"
  local i floor_us row_us
  for ((i = 0; i < ROUNDS; i++)); do
    if ((i % 2)); then
      time_row "$row" "$WORK/run/pair-$i" || return 1
      row_us=$ELAPSED
      time_row floor "$WORK/run/pair-$i" || return 1
      floor_us=$ELAPSED
    else
      time_row floor "$WORK/run/pair-$i" || return 1
      floor_us=$ELAPSED
      time_row "$row" "$WORK/run/pair-$i" || return 1
      row_us=$ELAPSED
    fi
    echo $((row_us * 10000 / floor_us)) >>"$ratios"
  done
  printf -v "$2" '%s' "$(median "$ratios" 10000 2)"
}

echo "rounds: $ROUNDS, node $("$NODE" -v), add-on: $( ((PREBUILT)) && echo "prebuilt ($addon)" || echo "build/")"

ROWS=(floor kodra-bare-path kodra-real-path shell-probes)
VITE_DIR="$WORK/vite"
mkdir -p "$VITE_DIR"
# A manifest of its own keeps npm from taking the nearest folder above with node_modules
# (the installed layout of --prebuilt) for the project, and pruning it.
echo '{"private": true}' >"$VITE_DIR/package.json"
if (cd "$VITE_DIR" && npm install --no-audit --no-fund --silent create-vite >/dev/null 2>&1); then
  VITE="$VITE_DIR/node_modules/create-vite/index.js"
  ROWS+=(create-vite)
else
  echo "bench: create-vite could not be installed; its row is skipped" >&2
fi
measure "${ROWS[@]}"
[[ -n ${MEDIAN[floor]:-} && -n ${MEDIAN[kodra-bare-path]:-} && -n ${MEDIAN[kodra-real-path]:-} ]] || exit 1
pair_ratios kodra-bare-path PAIRED || { echo "bench: the paired run failed" >&2; exit 1; }
pair_ratios floor FLOOR_PAIRED || exit 1

printf '\n%-18s %12s %10s\n' "process" "median ms" "x floor"
for label in floor kodra-bare-path kodra-real-path shell-probes create-vite; do
  [[ -n "${MEDIAN[$label]:-}" ]] || continue
  printf '%-18s %12s %10s\n' "$label" "${MEDIAN[$label]}" \
    "$(awk -v a="${MEDIAN[$label]}" -v b="${MEDIAN[floor]}" 'BEGIN { printf "%.2f", a / b }')"
done
printf '\npaired rounds, kodra-bare-path / floor: median %s\n' "$PAIRED"
printf 'paired rounds, floor / floor (the harness alone): median %s\n' "$FLOOR_PAIRED"
real=${MEDIAN[kodra-real-path]}
bare=${MEDIAN[kodra-bare-path]}
shell=${MEDIAN[shell-probes]:-0}
awk -v real="$real" -v bare="$bare" -v shell="$shell" 'BEGIN {
  printf "\nprobing cost in the run (real PATH - bare PATH): %.1f ms; the same probes from sh: %.1f ms\n",
    real - bare, shell }'
if [[ -n "${MEDIAN[create-vite]:-}" ]]; then
  awk -v real="$real" -v vite="${MEDIAN[create-vite]}" 'BEGIN {
    printf "kodra (real PATH) / create-vite: %.2f\n", real / vite }'
fi
