#!/usr/bin/env bash
# Replays the crafted inputs of crafted_inputs.py through the session
# package's fuzz targets, each file RUNS times (3 unless set), one process
# per run as CI's -timeout=1 counts it, and prints libFuzzer's "Executed"
# time of each run in ms, slowest first.
#
#   fuzz/tools/time_crafted.sh BUILD_FUZZ_DIR INPUT_DIR [TARGET...]
set -euo pipefail
build=${1:?build-fuzz directory}
inputs=${2:?directory of crafted inputs}
shift 2
runs=${RUNS:-3}

# Which inputs each target reads: a text, lines, or a first byte that
# chooses its test.
declare -A patterns=(
    [session_message]="*.json"
    [relay_frame]="*.json"
    [link_note]="*.json"
    [session_invite]="*.json *.line"
    [relay_http_status]="*.line http_status.own"
    [discovery_txt]="*.line"
    [link_messages]="*.line *.json"
    [session_host_admission]="admission_*.own"
    [session_member]="member_*.own *.bytes0"
    [session_request_head]="head_*.own"
    [session_pairing_proof]="*.line pairing_*.own"
    [session_frame_open]="*.bytes0 *.bytes1 frame_*.own"
    [sealed_dial_open]="*.bytes0 dial_*.own"
    [session_kex_accept]="kex_*.own *.bytes1"
    [code_rendezvous_message]="*.bytes0 *.bytes1 *.bytes2 rendezvous_*.own"
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${!patterns[@]}")

for target in "${targets[@]}"; do
    binary="$build/fuzz/kestrovale_${target}_fuzzer"
    [ -x "$binary" ] || { echo "no $binary" >&2; continue; }
    for pattern in ${patterns[$target]}; do
        for file in "$inputs"/$pattern; do
            [ -f "$file" ] || continue
            times=()
            for _ in $(seq "$runs"); do
                ms=$("$binary" -rss_limit_mb=2048 "$file" 2>&1 | sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' || true)
                times+=("${ms:-crash}")
            done
            echo "$target $(basename "$file") ${times[*]}"
        done
    done
done | sort -k3,3nr
