#!/usr/bin/env bash
# 小查询：hc数据库 内库 x.db "select 1;" 比同一参数表单跑 sqlite3 多花的时间，以一次 /bin/true 的时间为单位
# （目标 ≤ 1.5）。三者在同一次 hyperfine 里并排量（-N 不经 shell，先预热，多次运行）；分几轮量，
# 每轮各算一次比值，报各轮与其中位，免得机器上别的负载在轮内的漂移偏向某一方。
# 用法：bench/数据库/小查询.sh [hc数据库 的路径] [轮数]   缺省 build/hc数据库（宜为 Release 构建）、5 轮。
set -euo pipefail
source "$(dirname -- "${BASH_SOURCE[0]}")/共用.sh"
ROUNDS=${2:-5}

DB=$WORK/x.db
sqlite3 -batch -- "$DB" "create table t (a integer); insert into t values (1);"
SQ="sqlite3 -batch -noheader -separator '$TAB' -nullvalue NULL -- '$DB' 'select 1;'"
MY="'$HC' 内库 '$DB' 'select 1;'"
printf '命令：\n   /bin/true\n   基线：%s\n   被测：%s\n' "$SQ" "$MY"
printf '每轮：hyperfine -N --warmup 50 --runs 300，三条命令并排\n\n'
ratios=()
for ((i = 1; i <= ROUNDS; i++)); do
    hyperfine -N --warmup 50 --runs 300 --export-json "$WORK/t.json" \
        -n true /bin/true -n sqlite3 "$SQ" -n hc数据库 "$MY" >/dev/null 2>&1
    t=$(时间 "$WORK/t.json" true median); a=$(时间 "$WORK/t.json" sqlite3 median); b=$(时间 "$WORK/t.json" hc数据库 median)
    r=$(算 "($b - $a) / $t")
    ratios+=("$r")
    printf '第 %d 轮（中位）：hc数据库 %s ms，sqlite3 %s ms，true %s ms → (hc数据库 − sqlite3) / true = %s\n' \
        "$i" "$(算 "$b * 1000")" "$(算 "$a * 1000")" "$(算 "$t * 1000")" "$r"
done
med=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(((ROUNDS + 1) / 2))p")
printf '\n(hc数据库 − sqlite3) / true：%s（各轮中位之中位；目标 ≤ 1.5）\n' "$med"
