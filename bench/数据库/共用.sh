# 数据库基准的共用部分（由同目录的脚本 source）：找仓库根与 hc数据库、备好合格的 sqlite3 与量具，
# 以及从 hyperfine 的 JSON 里取各命令的平均与中位时间。
ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd)
HC=${1:-$ROOT/build/hc数据库}
[[ -x $HC ]] || { printf '找不到 %s（先构建 Release 树：scripts/demo.sh，或给出 hc数据库 的路径）\n' "$HC" >&2; exit 1; }
HC=$(cd -- "$(dirname -- "$HC")" && pwd)/$(basename -- "$HC")

SQLITE_DIR=$(bash "$ROOT/scripts/sqlite3.sh")
export PATH="$SQLITE_DIR:$PATH"
TAB=$'\t'

# 缺量具就装（Debian 包 hyperfine、time）。
need=()
command -v hyperfine >/dev/null 2>&1 || need+=(hyperfine)
[[ -x /usr/bin/time ]] || need+=(time)
command -v python3 >/dev/null 2>&1 || need+=(python3)
if ((${#need[@]})); then
    SUDO=()
    ((EUID == 0)) || SUDO=(sudo)
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y update >/dev/null
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y install "${need[@]}" >/dev/null
fi

CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/hcdb/bench
mkdir -p -- "$CACHE"
WORK=$(mktemp -d)
trap 'rm -rf -- "$WORK"' EXIT

# 时间 JSON 名字 统计（mean 或 median），单位秒
时间() {
    python3 - "$1" "$2" "$3" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    if r["command"] == sys.argv[2]:
        print(r[sys.argv[3]])
PY
}

# 算 表达式：python3 算术，保留三位小数
算() { python3 -c "print(f'{$1:.3f}')"; }
