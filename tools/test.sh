#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBRIX_BUILD_TESTS=ON -DLOBRIX_BUILD_BENCH=ON
cmake --build build

# The fuzz targets need clang: a second build folder with the address and
# undefined-behaviour sanitizers, the list view's sanitized test, and about a
# minute of fuzzing in all. That folder builds while the tests run, at a lower
# priority: the tests spend much of their time waiting on windows and timers,
# and leave the cores half idle.
fuzz_pid=""
if command -v clang++ >/dev/null 2>&1; then
  mkdir -p build-fuzz
  (
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLOBRIX_FUZZ=ON -DLOBRIX_BUILD_BENCH=OFF
    nice -n 10 cmake --build build-fuzz --target AnalyserFuzz RecordReaderFuzz FieldReaderFuzz ListviewSanitized
  ) > build-fuzz/build.log 2>&1 &
  fuzz_pid=$!
fi

tests=0
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(nproc)") || tests=$?

if [ -n "$fuzz_pid" ]; then
  built=0
  wait "$fuzz_pid" || built=$?
  cat build-fuzz/build.log
  if [ "$tests" -ne 0 ]; then exit "$tests"; fi
  if [ "$built" -ne 0 ]; then exit "$built"; fi
  # Each fuzzer is one process that runs for its own time, so they run side
  # by side as the other tests do.
  (cd build-fuzz && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '_fuzz$|_sanitized$' -j "$(nproc)")
fi
exit "$tests"
