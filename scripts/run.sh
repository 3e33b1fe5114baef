#!/usr/bin/env bash
# Installs what is missing, builds and starts Rovelin.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
exec "$BUILD_DIR/macos/Runner/RovelinApp" "$@"
