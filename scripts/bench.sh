#!/usr/bin/env bash
# Measures the engine against its targets and prints the table of docs/performance.md: scripts/bench.sh [SUITE...]
# Only the table goes to standard output. It takes about a minute; leave the machine alone meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_packages build test bench >&2
build release benchmarks >&2
build/release/bench/benchmarks "$@"
