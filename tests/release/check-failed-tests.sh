#!/usr/bin/env bash
# tools/lib.sh's failed_tests finds what CTest said of each failed test, and
# nothing of those that passed, in a real CTest run, however much follows;
# a log that quotes another's failures shows each once.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(failures NONE)
enable_testing()
add_test(NAME passes.before COMMAND sh -c "echo passed before")
add_test(NAME fails.first COMMAND sh -c "echo first cause; echo its second line; exit 1")
add_test(NAME fails.hangs COMMAND sleep 10)
set_tests_properties(fails.hangs PROPERTIES TIMEOUT 1)
foreach(n RANGE 40)
    add_test(NAME passes.${n} COMMAND sh -c "echo passed ${n}")
endforeach()
CMAKE
cmake -G Ninja -S "$work" -B "$work/build" >/dev/null
! ctest --test-dir "$work/build" --output-on-failure -j 2 >"$work/run.log" 2>&1 ||
    fail "CTest passed tests made to fail"
failed_tests "$work/run.log" >"$work/said"
for line in "first cause" "its second line"; do
    grep -qxF "$line" "$work/said" || fail "failed_tests lacks '$line':"$'\n'"$(cat "$work/said")"
done
grep -Eq 'Test +#[0-9]+: fails\.hangs .*\*\*\*Timeout' "$work/said" ||
    fail "failed_tests lacks the test that timed out:"$'\n'"$(cat "$work/said")"
! grep -q passe "$work/said" || fail "failed_tests shows a test that passed:"$'\n'"$(cat "$work/said")"
# The log of a script that showed them, then the run's end from the first
# failure on.
{ cat "$work/said"; sed -n '/\*\*\*/,$p' "$work/run.log"; } >"$work/quoted.log"
diff <(failed_tests "$work/quoted.log") "$work/said" || fail "quoted, the failures are not shown once"
echo "failed_tests: $(grep -c '\*\*\*' "$work/said") failures found, once each"
