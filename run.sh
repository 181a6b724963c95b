#!/usr/bin/env bash
# Builds Vantorel and starts it on the sample game. Arguments go to the engine.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

(
    cd "$root"
    source scripts/setup.sh
    install_packages build
    build release vantorel sample_game
)

# The base folder defaults to the working folder; one that the caller names is relative to where the caller stands.
for argument in "$@"; do
    [[ $argument == -basedir ]] && exec "$root/build/release/vantorel" "$@"
done
cd "$root/build/release/game"
exec ../vantorel "$@"
