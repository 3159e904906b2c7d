#!/usr/bin/env bash
# 上手第一条命令：装依赖、构建 hc数据库（Release，目录 build），再对一个小 SQLite 文件跑一次查询与探测，
# 并显示帮助。
# 可从任何目录运行。
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd -- "$ROOT"

say() { printf '\n== %s\n' "$*"; }

bash scripts/deps.sh
SQLITE_DIR=$(bash scripts/sqlite3.sh)

say "构建（build，Release）"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHC_SQLITE3_DIR="$SQLITE_DIR"
cmake --build build --target hcdb

PROG=build/hc数据库
[[ -x $PROG ]] || { printf 'demo.sh: 构建后没有 %s\n' "$PROG" >&2; exit 1; }

# 演示用的数据库放在临时目录，用完即删
export PATH="$SQLITE_DIR:$PATH"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
DB=$work/演示.db
sqlite3 -batch -- "$DB" "
create table 城市 (编号 integer primary key, 名称 text not null, 人口万 integer);
insert into 城市 (名称, 人口万) values ('北京', 2185), ('上海', 2487), ('杭州', 1252), ('新城', null);
"

QUERY='select * from 城市;'
say "$PROG 内库 $DB \"$QUERY\""
"$PROG" 内库 "$DB" "$QUERY"

say "$PROG 试内库 $DB"
"$PROG" 试内库 "$DB"

say "$PROG --help"
"$PROG" --help
