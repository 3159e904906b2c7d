#!/usr/bin/env bash
# 大结果：两百万行四列（约 105 MB）。hc数据库 内库 查出写进 /dev/null，与同一参数表单跑 sqlite3
# 写进 /dev/null 在同一次运行里并排比：
#   墙钟时间之比（目标 ≤ 1.05）；
#   hc数据库 的峰值常驻内存 ÷（捕获的字节数 + 8 MiB）（目标 ≤ 1.10）。
# 另作参考：两者都经 shell，基线改为 sqlite3 经管道交给 cat（任何捕获都免不了的那份管道开销）。
# 用法：bench/数据库/大结果.sh [hc数据库 的路径]   缺省 build/hc数据库，宜为 Release 构建。
set -euo pipefail
source "$(dirname -- "${BASH_SOURCE[0]}")/共用.sh"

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
printf '结果：%s 字节\n' "$BYTES"

printf '\n== 墙钟时间（hyperfine -N，输出进 /dev/null）\n'
printf '   基线：%s\n   被测：%s\n' "$SQ" "$MY"
hyperfine -N --warmup 2 --runs 15 --export-json "$WORK/t.json" -n sqlite3 "$SQ" -n hc数据库 "$MY"
a=$(时间 "$WORK/t.json" sqlite3 mean); b=$(时间 "$WORK/t.json" hc数据库 mean)
am=$(时间 "$WORK/t.json" sqlite3 median); bm=$(时间 "$WORK/t.json" hc数据库 median)

printf '\n== 参考：基线为 sqlite3 | cat > /dev/null（经 shell）\n'
hyperfine --warmup 2 --runs 15 --export-json "$WORK/p.json" \
    -n 'sqlite3 | cat' "$SQ | cat > /dev/null" -n 'hc数据库（shell）' "$MY > /dev/null"
pa=$(时间 "$WORK/p.json" 'sqlite3 | cat' mean); pb=$(时间 "$WORK/p.json" 'hc数据库（shell）' mean)

printf '\n== 峰值常驻内存（/usr/bin/time -f %%M，三次取中）\n'
rss=()
for _ in 1 2 3; do
    rss+=("$(/usr/bin/time -f '%M' -o "$WORK/rss" "$HC" 内库 "$DB" "$QUERY" >/dev/null && cat "$WORK/rss")")
done
mid=$(printf '%s\n' "${rss[@]}" | sort -n | sed -n 2p)
sq_rss=$(/usr/bin/time -f '%M' -o "$WORK/rss" sqlite3 -batch -noheader -separator "$TAB" -nullvalue NULL -- "$DB" "$QUERY" >/dev/null && cat "$WORK/rss")
printf '   hc数据库：%s KiB（三次：%s）；sqlite3 自身：%s KiB\n' "$mid" "${rss[*]}" "$sq_rss"

printf '\n== 比值\n'
printf '墙钟时间 hc数据库 / sqlite3（平均）  ：%s   （中位：%s；目标 ≤ 1.05）\n' "$(算 "$b / $a")" "$(算 "$bm / $am")"
printf '墙钟时间 hc数据库 / sqlite3 | cat（参考）：%s\n' "$(算 "$pb / $pa")"
printf '峰值内存 / (捕获字节 + 8 MiB)          ：%s   （目标 ≤ 1.10）\n' "$(算 "$mid * 1024 / ($BYTES + 8 * 1048576)")"
