#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process comparison on a local HTTPS rate service (127.0.0.1 only):
# pelmora-test beside the bare curl transfer of the same request, the floor
# (that transfer, then one write per table line: bench/floor_peer.c), a
# Python peer (bench/rates.py) and a curl | jq | column pipeline, in paired
# runs, with peak resident memory, and the memory a million empty records take.
#
#   bench/compare.sh [COUNT...]     record counts, default 25 10000 100000 1000000
#
# PELMORA_TEST_BIN names the executable (default build/pelmora-test, built
# or brought up to date first); BENCH_OUT keeps the results and the summary
# (default: a fresh temporary directory). The Python peer joins from 10,000
# records on; at 25 records the race is against curl and the pipeline.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh base bench
binary=${PELMORA_TEST_BIN:-}
if [ -z "$binary" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
    cmake --build build --target pelmora-test -j"$(nproc)" >&2
    binary=build/pelmora-test
fi
binary=$(realpath "$binary")
# The interpreter itself, not a version manager's wrapper script.
python=$(python3 -c 'import sys; print(sys.executable)')
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(25 10000 100000 1000000)
out=${BENCH_OUT:-$(mktemp -d -t pelmora-bench-XXXXXX)}
mkdir -p "$out"
export LANG=C.UTF-8 TERM=xterm-256color PYTHONIOENCODING=utf-8
# Static, so that its own start costs next to nothing beside curl's.
floor_peer=$out/floor_peer
cc -O2 -static -o "$floor_peer" bench/floor_peer.c

"$python" -B bench/rate_server.py "$out/ready.json" "${counts[@]}" 25 empty1000000 --lifetime 7200 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
    [ -e "$out/ready.json" ] && break
    kill -0 "$server" 2>/dev/null || { echo "compare.sh: the rate service died" >&2; exit 1; }
    sleep 0.5
done
[ -e "$out/ready.json" ] || { echo "compare.sh: the rate service never became ready" >&2; exit 1; }
# A value from the service's ready file, e.g. service "d['root']".
service() { "$python" -c "import json, sys; d = json.load(open(sys.argv[1])); print($1)" "$out/ready.json"; }
export PELMORA_TEST_ROOTS
PELMORA_TEST_ROOTS=$(service "d['root']")

# Warm-up rounds and timed rounds per record count: fewer where one takes long.
plan() {
    case $1 in
    25) echo "3 40" ;;
    10000) echo "2 20" ;;
    100000) echo "1 10" ;;
    *) echo "1 5" ;;
    esac
}

curl_request=(curl -sS --fail --http1.1 --compressed --cacert "$PELMORA_TEST_ROOTS"
    --data-binary ''
    -H 'Accept: */*'
    -H 'Accept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6'
    -H 'Connection: keep-alive'
    -H 'Dnt: 1'
    -H 'Origin: https://www.halvoran.example'
    -H 'Referer: https://www.halvoran.example/'
    -H 'Sec-Fetch-Dest: empty'
    -H 'Sec-Fetch-Mode: cors'
    -H 'Sec-Fetch-Site: same-site'
    -H 'User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76'
    -H 'Sec-Ch-Ua: "Chromium";v="116", "Not)A;Brand";v="24", "Microsoft Edge";v="116"'
    -H 'Sec-Ch-Ua-Mobile: ?0'
    -H 'Sec-Ch-Ua-Platform: "Windows"'
    -H 'Content-Type: application/json')
# The same columns as the rate table, aligned by column(1).
jq_filter='.data[] | [.currencyCHName, .currencyENName, .foreignBuy, .cashBuy, .foreignSell, .cashSell, (.publishDate + " " + .publishTime)] | @tsv'

for count in "${counts[@]}"; do
    export PELMORA_TEST_ORIGIN
    PELMORA_TEST_ORIGIN=$(service "d['services']['$count']['origin']")
    url=$PELMORA_TEST_ORIGIN/exchanges/ns/getLatest
    read -r warmup runs < <(plan "$count")
    bare_curl="$(printf '%q ' "${curl_request[@]}" -o /dev/null "$url")"
    piped_curl="$(printf '%q ' "${curl_request[@]}" "$url")"
    commands=("pelmora-test=$(printf '%q' "$binary")" "curl=$bare_curl"
              "jq=$piped_curl | jq -r $(printf '%q' "$jq_filter") | column -t -s $(printf '%q' $'\t')")
    [ "$count" -lt 10000 ] || commands+=("python=$(printf '%q ' "$python" -B bench/rates.py)")

    # The peers must do the same job before they are raced.
    "$binary" >"$out/pelmora-$count.txt" 2>"$out/pelmora-$count.err"
    [ ! -s "$out/pelmora-$count.err" ] || { cat "$out/pelmora-$count.err" >&2; exit 1; }
    # The floor writes as many lines as the table has, each as long as its rules.
    lines=$(wc -l <"$out/pelmora-$count.txt")
    length=$(head -n 1 "$out/pelmora-$count.txt" | wc -c)
    commands+=("floor=$(printf '%q ' "$floor_peer" "$lines" "$length" "${curl_request[@]}" -o /dev/null "$url")")
    if [ "$count" -ge 10000 ] && [ "$count" -le 100000 ]; then
        "$python" -B bench/rates.py >"$out/python-$count.txt"
        cmp -s "$out/pelmora-$count.txt" "$out/python-$count.txt" ||
            { echo "compare.sh: the Python peer prints another table at $count records" >&2; exit 1; }
    fi

    echo "== $count records" >&2
    "$python" -B bench/paired.py --runs "$runs" --warmup "$warmup" --rss \
        --json "$out/paired-$count.json" "${commands[@]}" >&2
done

# Memory per record: a million empty records against 25 sample records.
for name in empty1000000 25; do
    PELMORA_TEST_ORIGIN=$(service "d['services']['$name']['origin']") \
        "$python" -B bench/paired.py --runs 1 --warmup 0 --rss --json "$out/memory-$name.json" \
        "pelmora-test=$(printf '%q' "$binary")" >/dev/null
done

"$python" -B bench/summary.py "$out" "${counts[@]}" | tee "$out/summary.txt"
echo "compare.sh: results in $out" >&2
