#!/usr/bin/env bash
# 给新装的 Debian 12 补齐构建所需的包（--test 时连测试所需的一起）。
# 只装缺的；什么都不缺时一声不吭。只有真要装时才 apt-get update 一次。
# 装上的服务一律不启动：PostgreSQL 不建默认集群（测试自己起服务器），nginx 只装不起。
set -euo pipefail

usage() { printf '用法: deps.sh [--test]\n' >&2; exit 2; }
WITH_TEST=''
case $# in
    0) ;;
    1) [[ $1 == --test ]] || usage; WITH_TEST=1 ;;
    *) usage ;;
esac

log() { printf 'deps.sh: %s\n' "$*" >&2; }

# 已装乎（按 dpkg 的记录，仅余配置文件的不算）
installed() {
    [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) == 'install ok installed' ]]
}

MISSING=()
want() { installed "$1" || MISSING+=("$1"); }

for p in g++ cmake ninja-build make pkg-config libgtest-dev libgmock-dev libbenchmark-dev ca-certificates; do
    want "$p"
done
# node/npm 也可能来自别处，命令在就不动
command -v node >/dev/null 2>&1 || want nodejs
command -v npm >/dev/null 2>&1 || want npm

NEED_NGINX=''
if [[ -n $WITH_TEST ]]; then
    for p in postgresql-15 postgresql-client-15 clang-14 clang libclang-rt-14-dev tmux curl hyperfine python3; do
        want "$p"
    done
    # nginx 哪个变体都行，已有任一个就不装
    if ! installed nginx-light && ! installed nginx && [[ ! -x /usr/sbin/nginx ]] &&
        ! command -v nginx >/dev/null 2>&1; then
        NEED_NGINX=1
    fi
fi

if ((${#MISSING[@]} == 0)) && [[ -z $NEED_NGINX ]]; then
    exit 0
fi

SUDO=()
if ((EUID != 0)); then
    command -v sudo >/dev/null 2>&1 || { log "错误：需要 root 或 sudo 来安装：${MISSING[*]}"; exit 1; }
    SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=300)

log "apt-get update ……"
"${APT[@]}" update -qq >/dev/null

if [[ -n $NEED_NGINX ]]; then
    # 优先小巧的 nginx-light，源里没有时退用 nginx
    if [[ -n $(apt-cache policy nginx-light 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '(none)' || true) ]]; then
        MISSING+=(nginx-light)
    else
        MISSING+=(nginx)
    fi
fi

CLEANUP=()
cleanup() {
    local f
    for f in "${CLEANUP[@]}"; do "${SUDO[@]}" rm -f -- "$f"; done
}
trap cleanup EXIT

# 装包期间禁止包脚本启动服务（nginx、PostgreSQL 都不该被拉起）；已有该策略文件就不碰
if [[ ! -e /usr/sbin/policy-rc.d ]]; then
    printf '#!/bin/sh\n# deps.sh 临时放置：安装期间不启动服务\nexit 101\n' |
        "${SUDO[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${SUDO[@]}" chmod 755 /usr/sbin/policy-rc.d
    CLEANUP+=(/usr/sbin/policy-rc.d)
fi

# 装 PostgreSQL 时不让它自动建 main 集群：测试自己起私有服务器，用不着它
NEW_PG=''
for p in "${MISSING[@]}"; do
    if [[ $p == postgresql-15 ]]; then NEW_PG=1; fi
done
if [[ -n $NEW_PG && ! -e /etc/postgresql-common/createcluster.d/hcdb-no-main.conf ]]; then
    "${SUDO[@]}" mkdir -p /etc/postgresql-common/createcluster.d
    printf '# 本项目的测试自己起服务器，不要默认集群\ncreate_main_cluster = false\n' |
        "${SUDO[@]}" tee /etc/postgresql-common/createcluster.d/hcdb-no-main.conf >/dev/null
fi

log "安装：${MISSING[*]}"
"${APT[@]}" install -qq --no-install-recommends "${MISSING[@]}" >/dev/null

# 万一这次装包仍建起了默认集群并在运行（上面的配置未生效），把它停下
if [[ -n $NEW_PG ]] && command -v pg_lsclusters >/dev/null 2>&1; then
    while read -r ver name _port status _rest; do
        [[ $ver == 15 && $name == main ]] || continue
        if [[ $status == online* ]]; then
            log "停掉随包建起的 PostgreSQL 集群 15/main"
            "${SUDO[@]}" pg_ctlcluster 15 main stop -m fast || true
        fi
    done < <(pg_lsclusters -h 2>/dev/null || true)
fi
log "完成"
