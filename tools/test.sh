#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBRIX_BUILD_TESTS=ON -DLOBRIX_BUILD_BENCH=ON
# The two test programs that run longest are built first and run while the
# others build: they spend much of their time waiting on windows and timers.
first=(entry shell)
cmake --build build --target lobrix "${first[@]/#/test_}"

# The tests that need keys as the window system sends them (ctest label x11)
# run on a virtual X server with a window manager, where a missing display
# fails them instead of skipping them.
mkdir -p build/x11
rm -f build/first-tests.log build/tests.log build/x11-tests.log build-fuzz/fuzz.log build-fuzz/sanitized.log
# A failure's lines once more at the very end, where an output cut short in
# the middle still shows them.
failures() {
  echo "==== What failed:"
  grep -h -E -A 6 '^\[  FAILED  \] [^ ]+ \(|: Failure$|^==[0-9]+==ERROR|\*\*\*(Failed|Timeout|Exception)' \
    build/first-tests.log build/tests.log build/x11-tests.log build-fuzz/fuzz.log build-fuzz/sanitized.log \
    2>/dev/null | head -n 300 || true
}
trap 'status=$?; kill "${openbox_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; [ "$status" -eq 0 ] || failures' EXIT

# The virtual X server and its window manager start by evidence, however busy
# the machine: the server is up once it answers a connection, the window
# manager once it manages the screen (it names itself on the root window). A
# step that fails is tried once more; when it fails again, the script says
# which step it was and shows its log. The waits end early when the process
# waited for has ended, and give up after two minutes without an answer.
# Both stand for the user's screen and keyboard, which the machine's load does
# not slow down: they run ahead of the tests' other work (as root), so that a
# key sent through them has the time it was sent at (a window manager kept
# waiting while it holds the server would have the keys stamped late).
x11_wait=1200  # tenths of a second
# Waits while the process lives until the command succeeds.
wait_for() {
  local pid=$1; shift
  for _ in $(seq "$x11_wait"); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || { "$@" >/dev/null 2>&1; return; }
    sleep 0.1
  done
  return 1
}
display_number() { grep -qx '[0-9][0-9]*' build/x11/display 2>/dev/null; }
server_answers() { DISPLAY=":$(cat build/x11/display)" xdpyinfo; }
# The window manager names its own window on the root window, and that window carries its name.
wm_manages() {
  local id
  id=$(DISPLAY=":$(cat build/x11/display)" xprop -root _NET_SUPPORTING_WM_CHECK | grep -o '0x[0-9a-f]*') &&
    DISPLAY=":$(cat build/x11/display)" xprop -id "$id" _NET_WM_NAME | grep -q '= "'
}
# Without auto-repeat (-r): a key the tests' typing tool presses and a busy
# machine keeps from releasing would otherwise repeat after 660 ms, as a key
# held down does, and type what nobody typed.
start_server() {
  : >build/x11/display
  nice -n -10 Xvfb -displayfd 5 -r -screen 0 1366x768x24 -nolisten tcp 5>build/x11/display 2>build/x11/xvfb.log &
  xvfb_pid=$!
  if ! wait_for "$xvfb_pid" display_number; then
    x11_failed="the virtual X server (Xvfb) gave no display number"
  elif ! wait_for "$xvfb_pid" server_answers; then
    x11_failed="the virtual X server (Xvfb) on display :$(cat build/x11/display) answered no connection"
  else
    return 0
  fi
  x11_log=build/x11/xvfb.log
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  return 1
}
start_window_manager() {
  DISPLAY=":$(cat build/x11/display)" nice -n -10 openbox >build/x11/openbox.log 2>&1 &
  openbox_pid=$!
  wait_for "$openbox_pid" wm_manages && kill -0 "$openbox_pid" 2>/dev/null && return 0
  x11_failed="the window manager (openbox) on display :$(cat build/x11/display) did not come to manage the screen"
  x11_log=build/x11/openbox.log
  kill "$openbox_pid" 2>/dev/null || true
  wait "$openbox_pid" 2>/dev/null || true
  return 1
}
x11_step() {
  "$1" && return 0
  echo "$x11_failed; trying once more. Its log:" >&2
  cat "$x11_log" >&2
  "$1" && return 0
  echo "The tests that need the window system cannot run: $x11_failed, twice. Its log ($x11_log):" >&2
  cat "$x11_log" >&2
  exit 1
}
x11_step start_server
x11_step start_window_manager
export DISPLAY=":$(cat build/x11/display)"
export LOBRIX_REQUIRE_X11=1
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(nproc)" \
   -R "^($(IFS='|'; echo "${first[*]}"))\$") > build/first-tests.log 2>&1 &
first_pid=$!
nice -n 5 cmake --build build --target test_programs
first_tests=0
wait "$first_pid" || first_tests=$?
cat build/first-tests.log
if [ "$first_tests" -ne 0 ]; then exit "$first_tests"; fi

# The tests spend much of their time waiting on windows and timers and leave
# the cores half idle, so the fuzz targets build meanwhile at a lower
# priority. These need clang: a second build folder with the address and
# undefined-behaviour sanitizers, the list view's and the table store's
# sanitized tests, and about a minute of fuzzing in all.
fuzz=0
command -v clang++ >/dev/null 2>&1 && fuzz=1
mkdir -p build-fuzz
(
  if [ "$fuzz" = 1 ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLOBRIX_FUZZ=ON -DLOBRIX_BUILD_BENCH=OFF
    nice -n 10 cmake --build build-fuzz --target AnalyserFuzz RecordReaderFuzz FieldReaderFuzz ListviewSanitized StoreSanitized
  fi
) > build-fuzz/fuzz-build.log 2>&1 &
fuzz_pid=$!

# The window-system tests wait on the display's one keyboard most of the
# time, one program after the other: they run beside everything from here on
# instead of holding a slot of the tests below.
(cd build && ctest --output-on-failure --no-tests=error -L x11) > build/x11-tests.log 2>&1 &
x11_pid=$!

tests=0
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(nproc)" -LE x11 \
   -E "^($(IFS='|'; echo "${first[*]}"))\$") 2>&1 | tee build/tests.log || tests=$?
built=0
wait "$fuzz_pid" || built=$?
cat build-fuzz/fuzz-build.log
if [ "$tests" -ne 0 ]; then exit "$tests"; fi
if [ "$built" -ne 0 ]; then exit "$built"; fi

# The fuzzers run one at a time on one core, as a fuzzer runs for a fixed
# time and beside another on a busy machine it would try fewer inputs; the
# sanitized tests, which wait on windows and other processes much of their
# time, run beside them, and the benchmarks and tools build one unit at a
# time with what is left (in a session of their own, which the script can
# stop as a whole).
setsid nice -n 19 cmake --build build -j 1 > build/rest.log 2>&1 &
rest_pid=$!
fuzzed=0
sanitized=0
if [ "$fuzz" = 1 ]; then
  (cd build-fuzz && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '_sanitized$') > build-fuzz/sanitized.log 2>&1 &
  sanitized_pid=$!
  (cd build-fuzz && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '_fuzz$') 2>&1 | tee build-fuzz/fuzz.log || fuzzed=$?
  wait "$sanitized_pid" || sanitized=$?
  cat build-fuzz/sanitized.log
fi
# Once the fuzzers are done, what is left of that build goes on at the
# machine's own priority: on a machine busy with other work, what is left
# would otherwise be next to nothing (a few units in half an hour).
if kill -0 "$rest_pid" 2>/dev/null; then
  kill -- -"$rest_pid" 2>/dev/null || true
  wait "$rest_pid" 2>/dev/null || true
  cmake --build build >> build/rest.log 2>&1 || built=$?
else
  wait "$rest_pid" || built=$?
fi
cat build/rest.log
x11_tests=0
wait "$x11_pid" || x11_tests=$?
cat build/x11-tests.log
if [ "$x11_tests" -ne 0 ]; then exit "$x11_tests"; fi
if [ "$fuzzed" -ne 0 ]; then exit "$fuzzed"; fi
if [ "$sanitized" -ne 0 ]; then exit "$sanitized"; fi
exit "$built"
