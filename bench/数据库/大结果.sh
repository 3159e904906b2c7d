#!/usr/bin/env bash
# 大结果：两百万行四列（约 105 MB）。hc数据库 内库 查出写进 /dev/null，与同一参数表单跑 sqlite3
# 写进 /dev/null 并排比：
#   墙钟时间之比（目标 ≤ 1.05）；
#   hc数据库 的峰值常驻内存 ÷（捕获的字节数 + 8 MiB）（目标 ≤ 1.10）。
# 另作参考：基线改为 sqlite3 经管道交给 cat（任何捕获都免不了的那份管道开销），两者都经 shell。
# 分几轮量，每轮各算一次比值，报各轮与其中位，免得机器上别的负载的漂移偏向某一方。
# 用法：bench/数据库/大结果.sh [hc数据库 的路径] [轮数]   缺省 build/hc数据库（宜为 Release 构建）、5 轮。
set -euo pipefail
source "$(dirname -- "${BASH_SOURCE[0]}")/共用.sh"
ROUNDS=${2:-5}

DB=$CACHE/大结果.db
QUERY='select * from 行;'
if [[ ! -s $DB ]]; then
    printf '生成 %s（一次，之后用缓存）……\n' "$DB" >&2
    rm -f -- "$DB.tmp"
    sqlite3 -batch -- "$DB.tmp" "
create table 行 (编号 integer primary key, 名 text, 值 real, 备 text);
with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000)
insert into 行 select x, 'name-' || hex(randomblob(8)), x * 0.25,
                      substr('abcdefghijklmnopqrstuvwxyz', 1 + x % 7, 11 + x % 5) from c;"
    mv -f -- "$DB.tmp" "$DB"
fi

SQ="sqlite3 -batch -noheader -separator '$TAB' -nullvalue NULL -- '$DB' '$QUERY'"
MY="'$HC' 内库 '$DB' '$QUERY'"
BYTES=$(sqlite3 -batch -noheader -separator "$TAB" -nullvalue NULL -- "$DB" "$QUERY" | wc -c)
printf '结果：%s 字节\n命令：\n   基线：%s\n   被测：%s\n' "$BYTES" "$SQ" "$MY"
printf '每轮：hyperfine -N --warmup 1 --runs 5（输出进 /dev/null）；参考：hyperfine（经 shell）同样次数，\n'
printf '      基线 "%s | cat > /dev/null"，被测 "%s > /dev/null"\n\n' "$SQ" "$MY"

ratios=() refs=()
for ((i = 1; i <= ROUNDS; i++)); do
    hyperfine -N --warmup 1 --runs 5 --export-json "$WORK/t.json" -n sqlite3 "$SQ" -n hc数据库 "$MY" >/dev/null 2>&1
    a=$(时间 "$WORK/t.json" sqlite3 median); b=$(时间 "$WORK/t.json" hc数据库 median)
    hyperfine --warmup 1 --runs 5 --export-json "$WORK/p.json" \
        -n cat "$SQ | cat > /dev/null" -n hc数据库 "$MY > /dev/null" >/dev/null 2>&1
    pa=$(时间 "$WORK/p.json" cat median); pb=$(时间 "$WORK/p.json" hc数据库 median)
    ratios+=("$(算 "$b / $a")") refs+=("$(算 "$pb / $pa")")
    printf '第 %d 轮（中位）：hc数据库 %s s，sqlite3 %s s → %s；参考 hc数据库 %s s，sqlite3 | cat %s s → %s\n' \
        "$i" "$(算 "$b")" "$(算 "$a")" "${ratios[-1]}" "$(算 "$pb")" "$(算 "$pa")" "${refs[-1]}"
done
pick() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

rss=()
for _ in 1 2 3; do
    /usr/bin/time -f '%M' -o "$WORK/rss" "$HC" 内库 "$DB" "$QUERY" >/dev/null
    rss+=("$(cat "$WORK/rss")")
done
mid=$(pick "${rss[@]}")
printf '\n峰值常驻内存（/usr/bin/time -f %%M，三次）：%s KiB\n' "${rss[*]}"

printf '\n墙钟时间 hc数据库 / sqlite3                ：%s（各轮中位之中位；目标 ≤ 1.05）\n' "$(pick "${ratios[@]}")"
printf '墙钟时间 hc数据库 / (sqlite3 | cat)（参考）：%s\n' "$(pick "${refs[@]}")"
printf '峰值内存 / (捕获字节 + 8 MiB)               ：%s（三次之中；目标 ≤ 1.10）\n' "$(算 "$mid * 1024 / ($BYTES + 8 * 1048576)")"
