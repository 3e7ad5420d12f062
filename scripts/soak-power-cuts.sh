#!/usr/bin/env bash
# Runs the power-cut harness with many disks at each crash point (default
# 24, the suite uses 4): every workload's record is cut at every point and
# the disks a power cut could leave there are built and checked.
# Usage: scripts/soak-power-cuts.sh [DISKS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
disks="${1:-24}"
seed="${2:-20261231}"
TENDRIL_SOURCE_DIR="$PWD" TENDRIL_BINARY_DIR="$PWD/build" TENDRIL_POWERCUT_DISKS="$disks" \
    TENDRIL_POWERCUT_SEED="$seed" build/tests/tendril_tests \
    --gtest_filter='PowerCutModelTest.*:PowerCutTest.*:TransferPowerCutTest.*:SavePowerCutTest.*'
