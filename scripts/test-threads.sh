#!/usr/bin/env bash
# Builds the test programs that start threads (vendrik_add_test(... THREADS))
# and the programs they start a second time, with ThreadSanitizer, in a build
# folder of its own, and runs their tests (label "threads") three times over,
# since a race shows only when the threads happen to meet. Any report fails its
# test. A program without threads has no race to find, and scripts/test.sh has
# run every test already.
# Usage: scripts/test-threads.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${VENDRIK_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDRIK_TSAN=ON -DVENDRIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target vendrik_thread_tests
# VENDRIK_BUILD_ONLY=1: build, run nothing.
if [ "${VENDRIK_BUILD_ONLY:-}" = 1 ]; then exit 0; fi
# How the checker treats the Qt libraries is built into every test program
# (tests/support/TestEnvironment.cpp).
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1}
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" -L threads --repeat until-fail:3 "$@"
