#!/usr/bin/env bash
# Interrupts many interactive runs at random moments in a pseudo-terminal (half by SIGINT
# from outside, half by the Ctrl-C key) and fails if any of them leaves the terminal's mode
# changed, the cursor hidden or a status other than 0. The tests run a few hundred; this is
# the measurement with thousands. Needs a built add-on.   tools/interrupt-stress.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
export KODRA_RANDOM_INTERRUPT_RUNS=${1:-2000}
export KODRA_INTERRUPT_PARALLEL=${KODRA_INTERRUPT_PARALLEL:-$(nproc)}
exec node --test --test-name-pattern="random moment" test/interrupt.test.js
