#!/usr/bin/env bash
# Runs the crash-safety harnesses for many rounds (default 200): a child adding
# and removing plants, a child importing plants in batches, and a child
# copying or moving plants between two books are killed at random moments,
# and the books are checked after every kill.
# Usage: scripts/soak-book-kills.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rounds="${1:-200}"
TENDRIL_BINARY_DIR="$PWD/build" TENDRIL_CRASH_ROUNDS="$rounds" TENDRIL_TRANSFER_KILL_ROUNDS="$rounds" \
    build/tests/tendril_tests \
    --gtest_filter='CrashTest.*:ImportTest.ImportSurvivesKillsAtRandomMoments:TransferCrashTest.*'
