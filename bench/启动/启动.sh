#!/usr/bin/env bash
# 启动开销：`hc数据库 --help` 对 /bin/true，同一次运行里并排测，打印比值（目标 ≤ 1.2）。
#
# 用法：bench/启动/启动.sh [hc数据库 的路径]
#   不给路径时，以 Release 构建到 ${HC_BENCH_BUILD:-/tmp/hcdb-bench-build}（源码树之外）。
#   每条命令共跑 HC_BENCH_RUNS 次（默认 500），分 HC_BENCH_ROUNDS 轮（默认 5），每轮先热身
#   HC_BENCH_WARMUP 次（默认 20）。两条命令每轮并排测一次：机器上别的负载的起伏落在同一轮的
#   两边，比值取各轮中位时间之比的中位数。
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
runs=${HC_BENCH_RUNS:-500}
warmup=${HC_BENCH_WARMUP:-20}
rounds=${HC_BENCH_ROUNDS:-5}
per=$(( (runs + rounds - 1) / rounds ))

# 缺 hyperfine 或 jq 就按 Debian 包名装上。
need=()
command -v hyperfine >/dev/null 2>&1 || need+=(hyperfine)
command -v jq >/dev/null 2>&1 || need+=(jq)
if ((${#need[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y update >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y install "${need[@]}" >/dev/null
fi

if (($# >= 1)); then
    exe=$1
else
    build=${HC_BENCH_BUILD:-/tmp/hcdb-bench-build}
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHC_BUILD_TESTS=OFF -DHC_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" --target hcdb >/dev/null
    exe=$build/hc数据库
fi
[[ -x $exe ]] || { echo "启动.sh: 找不到可执行的 $exe" >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "hyperfine -N --warmup $warmup --runs $per '$exe --help' /bin/true  （$rounds 轮）"
for ((i = 1; i <= rounds; i++)); do
    hyperfine -N --style none --warmup "$warmup" --runs "$per" --export-json "$dir/$i.json" \
        "$exe --help" /bin/true >/dev/null 2>&1
    jq -r --arg i "$i" '.results as [$a, $b]
      | "第 \($i) 轮：hc数据库 --help 中位 \($a.median * 1e6 | round) µs，/bin/true 中位 \($b.median * 1e6 | round) µs，比值 \($a.median / $b.median * 100 | round / 100)"' \
        "$dir/$i.json"
done
jq -rs '
  def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  (map(.results[0].mean) | add / length) as $am
  | (map(.results[1].mean) | add / length) as $bm
  | "平均：hc数据库 --help \($am * 1e6 | round) µs，/bin/true \($bm * 1e6 | round) µs",
    "比值（各轮中位之比的中位数）：\(map(.results[0].median / .results[1].median) | med * 100 | round / 100)   目标 ≤ 1.2"
' "$dir"/*.json
