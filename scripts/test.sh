#!/usr/bin/env bash
# 上手第二条命令，也是 CI 跑的：装测试依赖，分别构建普通树 build 与带消毒器的树 build-asan，
# 各跑一遍 ctest；有 scripts/fuzz.sh 就接着跑它。遇到第一处失败即以非零状态退出。
# 可从任何目录运行。
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd -- "$ROOT"

bash scripts/deps.sh --test
SQLITE_DIR=$(bash scripts/sqlite3.sh)
export PATH="$SQLITE_DIR:$PATH"

JOBS=$(nproc 2>/dev/null || echo 2)
((JOBS >= 2)) || JOBS=2

summary() { printf '\n==== %s：%s\n' "$1" "$2"; }

# 构建并测试一棵树：$1 树名，其余为 cmake 配置参数；每步失败都报明是哪一步
run_tree() {
    local tree=$1
    shift
    printf '\n==== %s：配置\n' "$tree"
    if ! cmake -S . -B "$tree" -G Ninja -DHC_SQLITE3_DIR="$SQLITE_DIR" "$@"; then
        summary "$tree" "失败（配置）"
        return 1
    fi
    printf '\n==== %s：构建（%s 路并行）\n' "$tree" "$JOBS"
    if ! cmake --build "$tree" -j "$JOBS"; then
        summary "$tree" "失败（构建）"
        return 1
    fi
    printf '\n==== %s：测试\n' "$tree"
    if ! ctest --test-dir "$tree" --output-on-failure -j "$JOBS" 2>&1 | tee "$tree/ctest.log"; then
        summary "$tree" "失败（测试）"
        return 1
    fi
    summary "$tree" "通过"
}

run_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1

# 消毒器的选项只对这一棵树生效
(
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    run_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DHC_SANITIZE=ON
) || exit 1

if [[ -f scripts/fuzz.sh ]]; then
    printf '\n==== 模糊测试\n'
    if ! bash scripts/fuzz.sh; then
        summary fuzz "失败"
        exit 1
    fi
    summary fuzz "通过"
fi

# 两棵树的用例总数，照通行的格式写成最后一行。
total=0
for tree in build build-asan; do
    n=$(sed -n 's/.* tests failed out of \([0-9][0-9]*\).*/\1/p' "$tree/ctest.log" | tail -n 1)
    total=$((total + ${n:-0}))
done
printf '\n==== 全部通过\n'
printf '测试: %d passed, 0 failed\n' "$total"
