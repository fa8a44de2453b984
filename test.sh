#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the program and
# the benchmarks, builds the tests once under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them, then each fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")"
# Paths under the checkout reach the compiler cache as relative ones, so a
# fresh clone elsewhere reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

# --- stage times: each stage_done records the time since the last one and
# the disk space left after it (the trees are large, and a full disk shows
# up only as a failed link); the table is printed at the end, also when a
# stage fails. ---
stage_started=$SECONDS
stage_times=()
disk_free() {
  df -h --output=avail . | tail -n 1 | tr -d ' '
}
stage_done() {
  stage_times+=("$(printf '  %-24s %6ds  %6s free' "$1" $((SECONDS - stage_started)) "$(disk_free)")")
  stage_started=$SECONDS
}
print_stage_times() {
  local status=$?
  echo
  echo "== stage times"
  printf '  %-24s %7s  %6s free\n' "start" "" "$disk_free_at_start"
  printf '%s\n' "${stage_times[@]}"
  printf '  %-24s %6ds  %6s free\n' "total" "$SECONDS" "$(disk_free)"
  return $status
}
disk_free_at_start=$(disk_free)
trap print_stage_times EXIT
# --- end of stage times ---

./scripts/install-deps.sh
stage_done "install dependencies"
./scripts/format.sh --check
stage_done "format check"

build_dir=${KESTROVALE_BUILD_DIR:-build}
jobs=$(nproc)
# KESTROVALE_DROP_TREES=1 (set by CI) removes each tree once its stage has
# passed: a fresh clone needs none of them afterwards, and the three trees
# together outgrow a small disk.
drop_tree() {
  if [[ ${KESTROVALE_DROP_TREES:-0} == 1 ]]; then
    rm -rf "$1"
  fi
}

# --- plain tree: the program (with the app library it loads) and the
# benchmarks, which are built but not run; the tests are built and run in
# the sanitized tree only. ---
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVALE_BUILD_TESTS=OFF \
  -DKESTROVALE_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" -j "$jobs" --target kestrovale_desktop kestrovale_benchmarks
stage_done "build"
drop_tree "$build_dir"
# --- end of plain tree ---

# The sanitized and fuzz trees' debug information is read only by the
# sanitizers' symbolizer, which needs the line tables (inlined calls
# included) and nothing more: with -g1 their reports name the same frames
# and lines, and the trees compile in about a third less time.
line_tables_only="-O2 -g1 -DNDEBUG"

# --- sanitized tree: the whole suite under AddressSanitizer (with leak
# detection) and UndefinedBehaviorSanitizer; any report fails its test. The
# libraries keep -O2; the tests' own sources, mostly GoogleTest's expanded
# checks, take -O1, which halves the optimiser's share of their compile time
# and is the level AddressSanitizer is meant for. The test programs' line
# tables are compressed when they are linked (the symbolizer reads them as
# they are), which takes a fifth to a quarter off each program. Their
# relative relocations, one per pointer in the sanitizers' check data and
# most of each program's size, are packed (glibc 2.36 reads the packed
# form), which takes almost a third off again. ---
asan_dir=${KESTROVALE_ASAN_BUILD_DIR:-build-asan}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVALE_BUILD_TESTS=ON \
  -DKESTROVALE_BUILD_BENCHMARKS=OFF -DKESTROVALE_CHECK_HEADERS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables_only" -DKESTROVALE_TEST_OPTIMIZATION=-O1 \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers -Wl,--compress-debug-sections=zlib -Wl,-z,pack-relative-relocs" \
  -DCMAKE_SHARED_LINKER_FLAGS="-Wl,-z,pack-relative-relocs"
cmake --build "$asan_dir" -j "$jobs"
stage_done "sanitized build"
# intercept_tls_get_addr=0: the runtime of g++ 12 takes a thread's dynamic
# TLS block for one with the header of glibc before 2.25 whenever the block
# happens to start 16 bytes into a page, and reads a length from before it;
# the leak check at exit then dies ("Tracer caught signal 11") in a program
# that leaked nothing. Without the interception the blocks are still found
# through the thread's own pointers to them.
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0 \
LSAN_OPTIONS=suppressions="$PWD/testing/lsan.supp" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" --timeout 600
stage_done "sanitized tests"
drop_tree "$asan_dir"
# --- end of sanitized tree ---

# --- fuzzing: the targets under fuzz/, built with clang in their own tree
# and run for KESTROVALE_FUZZ_SECONDS (60) each, as many at a time as there
# are cores (KESTROVALE_FUZZ_JOBS). A crash, an
# input that takes over a second or a broken property fails the run; the
# input is printed (base64) with the command that replays it. ---
fuzz_dir=${KESTROVALE_FUZZ_BUILD_DIR:-build-fuzz}
fuzz_seconds=${KESTROVALE_FUZZ_SECONDS:-60}
if command -v clang++ >/dev/null; then
  cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables_only" \
    -DKESTROVALE_BUILD_FUZZERS=ON -DKESTROVALE_BUILD_TESTS=OFF -DKESTROVALE_BUILD_BENCHMARKS=OFF
  cmake --build "$fuzz_dir" -j "$jobs" --target kestrovale_fuzzers
  stage_done "fuzz build"

  # At most one target per core runs at a time: all side by side, the
  # targets share the cores and their memory, and an input that takes a
  # tenth of the limit alone passes it only by luck.
  fuzz_parallel=${KESTROVALE_FUZZ_JOBS:-$jobs}
  fuzz_targets=()
  declare -A fuzz_name_of=() fuzz_status=()
  fuzz_running=0
  reap_one_fuzz_target() {
    local finished_pid status=0
    wait -n -p finished_pid || status=$?
    fuzz_status[${fuzz_name_of[$finished_pid]}]=$status
    fuzz_running=$((fuzz_running - 1))
  }
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" _fuzzer.cpp)
    fuzz_targets+=("$name")
    corpus="$fuzz_dir/corpus/$name"
    artifacts="$fuzz_dir/artifacts/$name"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    dict=()
    [[ -f "fuzz/$name.dict" ]] && dict=(-dict="fuzz/$name.dict")
    while ((fuzz_running >= fuzz_parallel)); do
      reap_one_fuzz_target
    done
    # New inputs go to the tree's own corpus; the committed seeds stay as they are.
    "$fuzz_dir/fuzz/kestrovale_${name}_fuzzer" -max_total_time="$fuzz_seconds" -timeout=1 -rss_limit_mb=2048 \
      -print_final_stats=1 "${dict[@]}" -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$name" \
      > "$fuzz_dir/$name.log" 2>&1 &
    fuzz_name_of[$!]=$name
    fuzz_running=$((fuzz_running + 1))
  done
  while ((fuzz_running > 0)); do
    reap_one_fuzz_target
  done
  fuzz_failed=()
  for name in "${fuzz_targets[@]}"; do
    if [[ ${fuzz_status[$name]} -eq 0 ]]; then
      echo "[fuzz] $name: $(grep -E '^stat::number_of_executed_units' "$fuzz_dir/$name.log" | awk '{print $2}') runs, no finding"
      continue
    fi
    fuzz_failed+=("$name")
    echo "[fuzz] $name FAILED; the end of its log ($fuzz_dir/$name.log):"
    tail -n 60 "$fuzz_dir/$name.log"
    for artifact in "$fuzz_dir/artifacts/$name"/*; do
      [[ -f "$artifact" ]] || continue
      echo "[fuzz] reproducer $artifact ($(stat -c %s "$artifact") bytes), base64:"
      head -c 65536 "$artifact" | base64 -w 100
      echo "[fuzz] replay: $fuzz_dir/fuzz/kestrovale_${name}_fuzzer $artifact"
    done
  done
  stage_done "fuzz runs"
  if [[ ${#fuzz_failed[@]} -gt 0 ]]; then
    echo "[fuzz] findings in: ${fuzz_failed[*]}"
    exit 1
  fi
else
  echo "[fuzz] clang++ not found: fuzz targets not built"
fi
# --- end of fuzzing ---
