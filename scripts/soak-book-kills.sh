#!/usr/bin/env bash
# Runs the crash-safety harnesses for many rounds (default 200): a child adding
# and removing plants, and a child importing plants in batches, are killed at
# random moments, and the book is checked after every kill.
# Usage: scripts/soak-book-kills.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
TENDRIL_BINARY_DIR="$PWD/build" TENDRIL_CRASH_ROUNDS="${1:-200}" build/tests/tendril_tests --gtest_filter='CrashTest.*:ImportTest.ImportSurvivesKillsAtRandomMoments'
