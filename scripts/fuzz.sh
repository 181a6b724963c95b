#!/usr/bin/env bash
# Searches for faults with libFuzzer under the sanitizers: scripts/fuzz.sh [MINUTES [TARGET...]]
# Each target runs for that long (10 minutes; all targets), as many at once as there are cores, or JOBS. Corpus, log and
# findings are kept in build/fuzz/campaign/TARGET/. To keep a finding as a test, copy it to tests/fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_packages build test fuzz
build fuzz fuzzer sample_game

search() {
    local folder=$PWD/build/fuzz/campaign/$2 verdict=clean
    mkdir -p "$folder/corpus" "$folder/work"
    TMPDIR=$folder/work FUZZ_TARGET=$2 FUZZ_CORPUS=$folder/corpus build/fuzz/tests/fuzzer "$folder/corpus" \
        -max_total_time=$(($1 * 60)) -timeout=30 -rss_limit_mb=3000 -close_fd_mask=1 \
        -artifact_prefix="$folder/" >"$folder/log" 2>&1 || verdict="FAULT, see $folder/log"
    rm -rf "$folder/work"
    printf '%-16s %s  %s\n' "$2" "$(awk '/^#[0-9]+.* cov: / { last = substr($1, 2) " runs, " $4 " edges" }
        END { print last }' "$folder/log")" "$verdict"
    [[ $verdict == clean ]]
}
export -f search

minutes=${1:-10}
targets=${*:2}
echo "${targets:-$(build/fuzz/tests/fuzzer)}" | xargs -n 1 -P "${JOBS:-$(nproc)}" bash -c 'search "$@"' search "$minutes"
