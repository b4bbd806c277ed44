#!/usr/bin/env bash
# Placeholder until the sample installer exists: the platform demo.
set -euo pipefail
build=${1:-build}
exec "$build/bin/tarven-stub"
