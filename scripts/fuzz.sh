#!/usr/bin/env bash
# Searches for faults with libFuzzer under the sanitizers: scripts/fuzz.sh [MINUTES [TARGET...]]
# Each target runs for that long (10 minutes; all targets), as many at once as there are cores, or JOBS. Corpus, log and
# findings are kept in build/fuzz/campaign/TARGET/. To keep a finding as a test, copy it to tests/fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_packages build test fuzz
build fuzz fuzzer sample_game

# The engine's short texts hold the keywords of its scripts, its commands and its class names.
grep -rhoE '"[A-Za-z0-9_+*/.#$-]{2,24}"' src | sort -u >build/fuzz/words

# Mesa's software driver takes every call but fills no pixels. Leaks are left to the tests' replay, and the memory limit.
export LP_NO_RAST=1 LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1

search() {
    local folder=$PWD/build/fuzz/campaign/$2 verdict=clean work
    mkdir -p "$folder/corpus"
    work=$(mktemp -d -p /dev/shm)
    TMPDIR=$work FUZZ_TARGET=$2 FUZZ_FOLDER=$folder build/fuzz/tests/fuzzer "$folder/corpus" \
        -max_total_time=$(($1 * 60)) -timeout=30 -rss_limit_mb=3000 -close_fd_mask=1 -dict="$PWD/build/fuzz/words" \
        -artifact_prefix="$folder/" >"$folder/log" 2>&1 || verdict="FAULT, see $folder/log"
    rm -rf "$work"
    printf '%-16s %s  %s\n' "$2" "$(awk '/^#[0-9]+.* cov: / { last = substr($1, 2) " runs, " $4 " edges" }
        END { print last }' "$folder/log")" "$verdict"
    [[ $verdict == clean ]]
}
export -f search

minutes=${1:-10}
targets=${*:2}
echo "${targets:-$(build/fuzz/tests/fuzzer)}" | xargs -n 1 -P "${JOBS:-$(nproc)}" bash -c 'search "$@"' search "$minutes"
