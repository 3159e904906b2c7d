#!/usr/bin/env bash
# 模糊测试：以 clang 构建 build-fuzz（整棵树带覆盖插桩与 ASan/UBSan），再把 tests/模糊/ 的每个目标
# 在它的种子语料上跑一遍，接着以固定种子跑固定次数的变异（可重复、有界，每个目标远不到一分钟）。
# 任何发现（崩溃、消毒器报告、断言、超时、意外退出）都让脚本以非零状态结束；发现的输入存在
# build-fuzz/模糊发现/ 下，修好后应放进该目标的语料。新生成的语料只写进构建目录，不碰仓库。
# 用法：scripts/fuzz.sh [每个目标的变异次数（默认 200000）]
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd -- "$ROOT"
RUNS=${1:-200000}
TREE=build-fuzz

command -v clang++ >/dev/null || { printf 'fuzz.sh: 需要 clang（scripts/deps.sh --test 会装）\n' >&2; exit 1; }

cmake -S . -B "$TREE" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DHC_FUZZ=ON -DHC_BUILD_TESTS=OFF -DHC_BUILD_BENCH=OFF >/dev/null
cmake --build "$TREE"

# UBSan 的报告也要算发现；泄漏照查。
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

FOUND=$TREE/模糊发现
mkdir -p "$FOUND"
failed=()
for corpus in tests/模糊/语料/*/; do
    name=$(basename -- "$corpus")
    bin=$TREE/模糊/${name}_模糊
    [[ -x $bin ]] || { printf 'fuzz.sh: 没有目标 %s\n' "$bin" >&2; failed+=("$name"); continue; }
    work=$TREE/模糊语料/$name
    rm -rf -- "$work"
    mkdir -p "$work"
    printf '\n==== 模糊：%s（语料 %s 个，再变异 %s 次）\n' "$name" "$(find "$corpus" -type f | wc -l)" "$RUNS"
    # 第一个目录收新语料（构建目录里的），第二个是仓库里的种子。
    if ! "$bin" -seed=1 -runs="$RUNS" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$FOUND/$name-" "$work" "$corpus" 2>"$TREE/模糊-$name.log"; then
        tail -n 40 -- "$TREE/模糊-$name.log" >&2
        failed+=("$name")
        continue
    fi
    grep -E '^(stat::number_of_executed_units|Done)' -- "$TREE/模糊-$name.log" || true
done

if ((${#failed[@]})); then
    printf '\nfuzz.sh: 有发现：%s（输入在 %s/）\n' "${failed[*]}" "$FOUND" >&2
    exit 1
fi
printf '\nfuzz.sh: 全部目标无发现\n'
