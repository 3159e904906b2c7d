#!/usr/bin/env bash
# 捕获运行的整进程对照，同一次运行里并排测：
#   (a) 子进程写 1 GiB 到标准输出，经 获取输出 捕获，对照同一子进程接管道进 cat >/dev/null；目标 ≤ 1.10 倍；
#   (b) 捕获时的峰值常驻内存，对照“所捕获的字节 + 8 MiB”；目标 ≤ 1.10 倍。
# 另列一条参考（无目标）：同一子进程接 cat 写进 /dev/shm，即把全部字节留在内存里的代价——
# 新内存的缺页与清零由它一并算进，而 cat >/dev/null 总用同一块缓冲，不付这笔。
# 子进程两种：head -c N /dev/zero，与以库写成、每次写 1 MiB 的写手。时间取各轮最小值。
# 用法：bench/子进程/捕获.sh 构建目录 [字节数]   构建目录宜为 Release；轮数由环境变量 ROUNDS 给（默认 5）。
# 有一项超出目标则以状态 1 结束。
set -euo pipefail

B=${1:?用法：捕获.sh 构建目录 [字节数]}
N=${2:-1073741824}
ROUNDS=${ROUNDS:-5}
ninja -C "$B" bench/子进程捕获_程序 bench/子进程写手_程序 >/dev/null 2>&1
CAPTURE=$B/bench/子进程捕获_程序
WRITER=$B/bench/子进程写手_程序
[ -x /usr/bin/time ] || { echo "缺 /usr/bin/time（GNU time）" >&2; exit 1; }

diff_s() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
min_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
label() { local c=$1; echo "${c/#"$WRITER"/写手}"; }
over() { awk -v r="$1" 'BEGIN { exit !(r > 1.10) }'; }

shm_once() {
  local t0=$EPOCHREALTIME f=/dev/shm/hc子进程基准.$$
  "$@" | cat >"$f"
  local t1=$EPOCHREALTIME
  rm -f "$f"
  diff_s "$t0" "$t1"
}

baseline_once() {
  local t0=$EPOCHREALTIME
  "$@" | cat >/dev/null
  diff_s "$t0" "$EPOCHREALTIME"
}

capture_once() {
  local t0=$EPOCHREALTIME out
  out=$("$CAPTURE" "$@")
  local t1=$EPOCHREALTIME
  [ "$out" = "$N 0 1" ] || { echo "捕获结果不对：$out" >&2; exit 1; }
  diff_s "$t0" "$t1"
}

CHILDREN=("head -c $N /dev/zero" "$WRITER $N")
FAIL=0
echo "捕获 $N 字节；时间为 $ROUNDS 轮里的最小值，基线与捕获交替跑"
SHM=0
[ -d /dev/shm ] && SHM=1
printf '%-36s %10s %10s %8s %8s %12s %10s\n' 子进程 基线秒 捕获秒 比值 目标 参考shm秒 捕获比shm
for child in "${CHILDREN[@]}"; do
  read -r -a cmd <<<"$child"
  base=""; cap=""; shm=""
  for ((i = 0; i < ROUNDS; i++)); do
    base=$(min_of "$base" "$(baseline_once "${cmd[@]}")")
    cap=$(min_of "$cap" "$(capture_once "${cmd[@]}")")
    if [ $SHM = 1 ]; then shm=$(min_of "$shm" "$(shm_once "${cmd[@]}")"); fi
  done
  r=$(ratio "$cap" "$base")
  rs=-; [ $SHM = 1 ] && rs=$(ratio "$cap" "$shm")
  printf '%-36s %10s %10s %8s %8s %12s %10s\n' "$(label "$child")" "$base" "$cap" "$r" "≤1.10" "${shm:--}" "$rs"
  if over "$r"; then FAIL=1; fi
done

echo
printf '%-36s %14s %14s %8s %8s\n' 子进程 峰值常驻KiB 字节加8MiB_KiB 比值 目标
for child in "${CHILDREN[@]}"; do
  read -r -a cmd <<<"$child"
  peak=$({ /usr/bin/time -f %M "$CAPTURE" "${cmd[@]}" >/dev/null; } 2>&1 | tail -n 1)
  floor=$(( (N + 8 * 1024 * 1024) / 1024 ))
  r=$(ratio "$peak" "$floor")
  printf '%-36s %14s %14s %8s %8s\n' "$(label "$child")" "$peak" "$floor" "$r" "≤1.10"
  if over "$r"; then FAIL=1; fi
done
exit $FAIL
