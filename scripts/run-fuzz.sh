#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while on a copy of its seed
# corpus, prints what each did and fails when any of them found something.
#   scripts/run-fuzz.sh BUILD_FOLDER SECONDS
# New inputs, crash files and logs go to BUILD_FOLDER/fuzz-scratch/<target>/;
# the committed corpus under fuzz/corpus/ is only read.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds per target}
targets=(${FUZZ_TARGETS:-fuzz_bmp_reader fuzz_load_picture fuzz_icon_mask fuzz_settings fuzz_png_writer})

# Qt's decoders warn about every broken picture; the log would be all that.
export QT_LOGGING_RULES='*=false'
# A refused allocation is an answer the readers handle (too big), not a crash.
# The leak check needs __tls_get_addr left alone, as in make check-sanitize.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

# Extra options per target: pictures may hold more than libFuzzer's default
# 4 KiB. Pictures stay below 64 MiB (fuzz_load_picture.cpp), so 3 GiB of
# memory (-rss_limit_mb) with the sanitizers' share means a real runaway.
declare -A options=(
    [fuzz_load_picture]="-max_len=16384"
)

# One of libFuzzer's closing figures from a target's log.
figure() { sed -n "s/^stat::$2: *//p" "$1" | tail -n 1; }

failed=0
summary=()
for target in "${targets[@]}"; do
    scratch=$build/fuzz-scratch/$target
    rm -rf "$scratch"
    mkdir -p "$scratch/tmp"
    cp -r "fuzz/corpus/$target" "$scratch/corpus"
    log=$scratch/log
    echo "== $target: ${seconds}s, log in $log"
    # shellcheck disable=SC2086 # the options are words on purpose
    if TMPDIR=$scratch/tmp "$build/fuzz/$target" -max_total_time="$seconds" \
        -rss_limit_mb=3072 -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$scratch/" ${options[$target]:-} "$scratch/corpus" >"$log" 2>&1; then
        result=clean
    else
        found=$(cd "$scratch" && ls -d crash-* leak-* oom-* timeout-* 2>/dev/null || true)
        result="FOUND SOMETHING: ${found:-see the log}"
        result=${result//$'\n'/ }
        failed=$((failed + 1))
        tail -n 60 "$log"
    fi
    summary+=("$(printf '%-18s %10s inputs  %6s/s  %4s new  %5s MB peak  %s' "$target" \
        "$(figure "$log" number_of_executed_units)" "$(figure "$log" average_exec_per_sec)" \
        "$(figure "$log" new_units_added)" "$(figure "$log" peak_rss_mb)" "$result")")
done
printf '%s\n' "${summary[@]}"
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
