#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz target of the ini reader with clang (libFuzzer, AddressSanitizer, UBSan) and runs it.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]     default 30 s
# The seed corpus in fuzz/corpus is read only; what the run learns goes to build-fuzz/corpus, and an
# input that breaks an expectation is written to build-fuzz/artifacts/ and ends the run with failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
seconds=${1:-30}
shift || true
fail() {
    echo "fuzz/run.sh: $*" >&2
    exit 2
}
cmake --preset fuzz >/dev/null ||
    fail "configuring the fuzz target failed"
cmake --build build-fuzz -j"$(nproc)" >build-fuzz/build.log 2>&1 ||
    { tail -n 30 build-fuzz/build.log >&2; fail "building the fuzz target failed (build-fuzz/build.log)"; }
mkdir -p build-fuzz/corpus build-fuzz/artifacts || fail "cannot make build-fuzz/corpus and build-fuzz/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec build-fuzz/fuzz_inifile -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ "$@" build-fuzz/corpus fuzz/corpus
