#!/usr/bin/env bash
# Builds Vantorel and runs every test; needs no display or sound card. Arguments go to ctest (-R Pattern).
# PRESET=sanitize runs them under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

preset=${PRESET:-release}
install_packages build test bench
build "$preset"
ctest --preset "$preset" --parallel "$(nproc)" "$@"
