#!/usr/bin/env bash
# Compares, byte for byte, the files the writing, amendment and analysis
# journeys leave in Transmite when built from an earlier commit and from this
# checkout as it stands (uncommitted changes included).
#
#   tools/compare-written-files.sh EARLIER [FILTER]
#
# EARLIER: the commit to compare with (for a merge, its first parent: REV^1).
# FILTER: the journeys, as a gtest filter over test_declfile (default below).
# Environment:
#   JOBS        parallel build jobs (default 3)
#   BUILD       this checkout's build folder (default build)
#   TEST_FIXES  commits whose changes under tests/ are applied to the earlier
#               tree, for an earlier commit whose tests do not build (its
#               program code stays as it was)
#   WORK        where the earlier worktree, the kept files and the logs go
#               (default BUILD/compare-written, so that the earlier build
#               finds the compiler cache's objects under the same relative
#               paths)
#
# The earlier commit is built in a temporary worktree; when it lacks the
# test support's hook (LOBRIX_KEEP_WRITTEN_FILES, tests/support/DataFolder.cpp),
# the hook is patched in. Each side runs the journeys with the hook set, then
# every file is compared with cmp. Exit status: 0 when every file is
# byte-identical and both sides left the same files, 1 otherwise, 2 when a
# side could not be built or patched.
set -euo pipefail

usage() { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ $# -ge 1 ] && [ $# -le 2 ] || usage
earlier_rev=$1
filter=${2:-'GravaDecl.*:Analisador.*:RetifWizard.*:SplitPartsRoad.*'}
jobs=${JOBS:-3}
repo=$(cd "$(dirname "$0")/.." && git rev-parse --show-toplevel)
here_build=${BUILD:-$repo/build}
case $here_build in /*) ;; *) here_build=$repo/$here_build ;; esac
earlier_sha=$(git -C "$repo" rev-parse --verify "$earlier_rev^{commit}")

work=${WORK:-$here_build/compare-written}
mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$work/earlier
cleanup() {
  if [ -d "$tree" ]; then git -C "$repo" worktree remove --force "$tree" >/dev/null 2>&1 || rm -rf "$tree"; fi
  git -C "$repo" worktree prune >/dev/null 2>&1 || true
}
trap cleanup EXIT

say() { printf '== %s\n' "$*"; }

# --- the earlier commit, in a worktree of its own, with the hook --------------
if [ -d "$tree" ]; then git -C "$repo" worktree remove --force "$tree" >/dev/null 2>&1 || rm -rf "$tree"; fi
git -C "$repo" worktree prune
say "earlier: $(git -C "$repo" log -1 --format='%h %s' "$earlier_sha")"
git -C "$repo" worktree add --detach --quiet "$tree" "$earlier_sha"
if ! grep -q LOBRIX_KEEP_WRITTEN_FILES "$tree/tests/support/DataFolder.cpp"; then
  # The commit that brought the hook in; while it is not committed yet, this
  # checkout's change to the test support.
  hook=$(git -C "$repo" log --reverse --format=%H -S LOBRIX_KEEP_WRITTEN_FILES -- tests/support/DataFolder.cpp | head -n 1)
  if [ -n "$hook" ]; then
    patch=$(git -C "$repo" show --format= "$hook" -- tests/support/DataFolder.cpp tests/support/DataFolder.h)
  else
    patch=$(git -C "$repo" diff HEAD -- tests/support/DataFolder.cpp tests/support/DataFolder.h)
  fi
  if [ -z "$patch" ] || ! printf '%s\n' "$patch" | git -C "$tree" apply -3 --whitespace=nowarn; then
    echo "The hook does not apply to $earlier_rev's tests/support/DataFolder.cpp; add it there by hand." >&2
    exit 2
  fi
  say "hook patched into the earlier commit's test support"
fi
for fix in ${TEST_FIXES:-}; do
  if ! git -C "$repo" show --format= "$fix" -- tests | git -C "$tree" apply -3 --whitespace=nowarn; then
    echo "The tests' changes of $fix do not apply to $earlier_rev." >&2
    exit 2
  fi
  say "tests of $(git -C "$repo" log -1 --format='%h %s' "$fix") applied to the earlier tree"
done

build_side() {  # source folder, build folder
  if [ ! -f "$2/CMakeCache.txt" ]; then
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBRIX_BUILD_TESTS=ON >"$work/cmake-$(basename "$1").log" 2>&1 ||
      { tail -n 30 "$work/cmake-$(basename "$1").log" >&2; return 1; }
  fi
  cmake --build "$2" -j "$jobs" --target test_declfile >"$work/build-$(basename "$1").log" 2>&1 ||
    { tail -n 30 "$work/build-$(basename "$1").log" >&2; return 1; }
}

run_side() {  # build folder, files folder, name
  local program
  program=$(find "$1" -maxdepth 3 -path "$work" -prune -o -type f -name test_declfile -perm -u+x -print | head -n 1)
  [ -n "$program" ] || { echo "no test_declfile in $1" >&2; return 1; }
  rm -rf "$2"
  mkdir -p "$2"
  say "running the journeys ($3): $filter"
  if (cd "$(dirname "$program")" &&
      QT_QPA_PLATFORM=offscreen LOBRIX_KEEP_WRITTEN_FILES="$2" "$program" --gtest_filter="$filter" \
        >"$work/run-$3.log" 2>&1); then
    grep -E '^\[  PASSED  \]' "$work/run-$3.log" || true
  else
    echo "some journeys failed on the $3 side (the files they left are compared all the same):"
    grep -E '^\[  (FAILED|PASSED)  \]' "$work/run-$3.log" | sort -u || true
    failed_runs=1
  fi
}

failed_runs=0
say "building the earlier commit in $tree/build"
build_side "$tree" "$tree/build" || {
  echo "the earlier commit did not build (when only its tests fail, name the commit that mends them in TEST_FIXES)" >&2
  exit 2
}
say "building this checkout in $here_build"
build_side "$repo" "$here_build" || { echo "this checkout did not build" >&2; exit 2; }
run_side "$tree/build" "$work/files-earlier" earlier
run_side "$here_build" "$work/files-here" here

# --- byte for byte ------------------------------------------------------------
say "comparing"
(cd "$work/files-earlier" && find . -type f | sort) >"$work/list-earlier"
(cd "$work/files-here" && find . -type f | sort) >"$work/list-here"
same=0
differ=0
while IFS= read -r f; do
  if cmp -s "$work/files-earlier/$f" "$work/files-here/$f"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    a=$work/files-earlier/$f
    b=$work/files-here/$f
    echo "DIFFERS ${f#./}: $(stat -c %s "$a") and $(stat -c %s "$b") bytes, $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ," \
      "$(cmp "$a" "$b" 2>&1 | head -n 1 | sed -e 's/.*differ: /the first at /' -e "s|$work/files-||g" -e 's|/\./|/|g')"
  fi
done < <(comm -12 "$work/list-earlier" "$work/list-here")
only_earlier=$(comm -23 "$work/list-earlier" "$work/list-here")
only_here=$(comm -13 "$work/list-earlier" "$work/list-here")
[ -z "$only_earlier" ] || printf '%s\n' "$only_earlier" | sed 's|^\./|ONLY EARLIER |'
[ -z "$only_here" ] || printf '%s\n' "$only_here" | sed 's|^\./|ONLY HERE |'
n_earlier=$(printf '%s' "$only_earlier" | grep -c . || true)
n_here=$(printf '%s' "$only_here" | grep -c . || true)
echo "$((same + differ)) files on both sides: $same byte-identical, $differ differ; $n_earlier only earlier, $n_here only here."
echo "the files and the logs are in $work"
if [ "$differ" = 0 ] && [ "$n_earlier" = 0 ] && [ "$n_here" = 0 ] && [ "$((same))" -gt 0 ]; then
  [ "$failed_runs" = 0 ] || echo "(but some journeys failed: see the logs)"
  exit "$failed_runs"
fi
exit 1
