#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the program on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGET=programs bash scripts/setup.sh
exec build/bin/Trelmo "$@"
