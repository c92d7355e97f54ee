#!/usr/bin/env bash
# Tokenizer throughput, ours against tokenizers@0.23.2, on the same Turkish
# chunks in one run, each on one thread.
# Usage: tools/bench/tokenizer/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvelin/tokenizer-oracle
"$root/tools/tokenizer-oracle/run-oracle" --install
cmake --build "$build" --target korvelin_tokenizer_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/make-text.js" "$work/text.txt"
fixtures=(bert-cased.json bert-uncased.json unigram-metaspace.json xlmr-precompiled.json)
export KORVELIN_BENCH_TEXT="$work/text.txt" RAYON_NUM_THREADS=1 TOKENIZERS_PARALLELISM=false
"$build/tools/bench/tokenizer/korvelin_tokenizer_bench" --benchmark_min_time=2 \
  --benchmark_format=json >"$work/ours.json"
NODE_PATH="$cache/node_modules" node "$here/reference.js" "$work/text.txt" \
  "${fixtures[@]/#/$root/tests/fixtures/tokenizers/}" >"$work/reference.jsonl"
/usr/bin/python3 - "$work/ours.json" "$work/reference.jsonl" "$(wc -c <"$work/text.txt")" <<'PY'
import json, os, sys
ours = {b["name"].split("/")[1]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print(f"cores (nproc): {os.cpu_count()}, text: {int(sys.argv[3]) / 1e6:.1f} MB of Turkish, "
      "chunks under 1500 code points, one thread each")
print(f"{'fixture':<20}{'ours MB/s':>11}{'ref encode':>12}{'ratio':>7}{'ref batch':>11}{'ratio':>7}")
for line in open(sys.argv[2]):
    r = json.loads(line)
    name = r["fixture"].replace(".json", "").replace("-", "_")
    o = ours[name]["bytes_per_second"] / 1e6
    ref = r["bytes_per_second"] / 1e6
    batch = r["batch_bytes_per_second"] / 1e6
    print(f"{name:<20}{o:>11.2f}{ref:>12.2f}{o / ref:>7.2f}{batch:>11.2f}{o / batch:>7.2f}")
PY
