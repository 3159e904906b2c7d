#!/usr/bin/env bash
# 测试套件用的一次性 PostgreSQL 15 服务器（作 ctest 夹具）。
#   pg.sh start DIR   起一个只听 127.0.0.1 空闲端口的服务器，就绪后写 DIR/pg.env
#   pg.sh stop DIR    停掉服务器并删掉临时目录；没起过、起了一半、早已不在，都算成功
# 数据目录与套接字目录放在 /tmp 下新建的私有临时目录（服务器用户须能进入），
# 其路径记在 DIR/pg.state。TCP 登录要口令：每次随机生成，存于 DIR/pgpass（0600），
# pg.env 里的 PGPASSFILE 指向它。两个命令都幂等，所有等待都有上限。
set -euo pipefail

log() { printf 'pg.sh: %s\n' "$*" >&2; }
die() { log "错误：$*"; exit 1; }
usage() { printf '用法: pg.sh start DIR | stop DIR\n' >&2; exit 2; }

[[ $# -eq 2 ]] || usage
CMD=$1
case $CMD in start | stop) ;; *) usage ;; esac

# stop 一个不存在的目录：无事可做
if [[ $CMD == stop && ! -d $2 ]]; then exit 0; fi
mkdir -p -- "$2"
DIR=$(cd -- "$2" && pwd)
STATE=$DIR/pg.state
ENV_FILE=$DIR/pg.env
PASS_FILE=$DIR/pgpass
INITDB_LOG=$DIR/pg-initdb.log
SERVER_LOG_COPY=$DIR/pg.log

# 同一 DIR 上的 start/stop 互斥
exec 9>"$DIR/pg.lock"
flock -w 120 9 || die "等锁超时：$DIR/pg.lock"

# 找 PostgreSQL 程序：先找 15 版目录，再找 PATH
pg_bin() {
    if [[ -x /usr/lib/postgresql/15/bin/$1 ]]; then
        printf '%s\n' "/usr/lib/postgresql/15/bin/$1"
    else
        command -v "$1" || return 1
    fi
}

if ((EUID == 0)); then SERVER_USER=postgres; else SERVER_USER=$(id -un); fi

# 以服务器用户身份运行：root 下切到 postgres，普通用户直接跑。
# 工作目录换到 / 以免无权进入；关掉 0-2 以外继承来的描述符，
# 免得常驻的服务器攥着调用者的管道或本脚本的锁（否则读者等不到结束、stop 拿不到锁）
as_server() {
    (
        cd /
        for fd in /proc/"$BASHPID"/fd/*; do
            fd=${fd##*/}
            if [[ $fd =~ ^[0-9]+$ ]] && ((fd > 2)); then eval "exec $fd>&-"; fi
        done
        if ((EUID == 0)); then
            exec env LC_ALL=C runuser -u "$SERVER_USER" -- "$@"
        else
            exec env LC_ALL=C "$@"
        fi
    )
}

# 读 DIR/pg.state 到 ROOT、PORT；没有就返回假
read_state() {
    ROOT='' PORT=''
    [[ -f $STATE ]] || return 1
    local k v
    while IFS='=' read -r k v; do
        case $k in
            ROOT) ROOT=$v ;;
            PORT) PORT=$v ;;
        esac
    done <"$STATE"
    [[ -n $ROOT ]]
}

# 只认本脚本造的临时目录，免得误删别处
safe_root() { [[ $1 =~ ^/tmp/hcdb-pg\.[A-Za-z0-9]+$ ]]; }

write_file() { # 先写临时名再改名，读者不会看到半个文件
    local dest=$1 tmp
    tmp=$(mktemp "$dest.XXXXXX")
    cat >"$tmp"
    mv -f -- "$tmp" "$dest"
}

# 服务器能用乎：经 TCP 以 postgres 登录并答出 1
server_ok() {
    local port=$1 psql out
    [[ $port =~ ^[0-9]+$ && -f $PASS_FILE ]] || return 1
    psql=$(pg_bin psql) || return 1
    out=$(PGPASSFILE=$PASS_FILE PGCONNECT_TIMEOUT=3 timeout 10 \
        "$psql" -X -w -q -A -t -h 127.0.0.1 -p "$port" -U postgres -d postgres \
        -c 'select 1' </dev/null 2>/dev/null) || return 1
    [[ $out == 1 ]]
}

# 停掉数据目录 $1 上的服务器：先 pg_ctl，不行再按 pid 杀（只杀确认是本目录的那个）
stop_server() {
    local data=$1 pg_ctl pid i
    [[ -f $data/postmaster.pid ]] || return 0
    if pg_ctl=$(pg_bin pg_ctl); then
        as_server timeout 40 "$pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    [[ -f $data/postmaster.pid ]] || return 0
    pid=$(head -n 1 -- "$data/postmaster.pid" 2>/dev/null || true)
    if [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$data"; then
        log "pg_ctl 未能停下服务器，直接结束进程 $pid"
        kill -KILL "$pid" 2>/dev/null || true
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
}

do_stop() {
    if read_state; then
        if ! safe_root "$ROOT"; then
            log "pg.state 里的目录不是本脚本所造，不动它：$ROOT"
        elif [[ -d $ROOT ]]; then
            stop_server "$ROOT/data"
            # 留一份服务器日志备查
            if [[ -f $ROOT/pg.log ]]; then cp -f -- "$ROOT/pg.log" "$SERVER_LOG_COPY" 2>/dev/null || true; fi
            rm -rf -- "$ROOT"
        fi
    fi
    rm -f -- "$STATE" "$ENV_FILE" "$PASS_FILE"
}

# 起不来时：报日志、收拾残局、以失败退出
fail_start() {
    log "错误：$*"
    if [[ -n ${ROOT:-} && -f $ROOT/pg.log ]]; then
        log "服务器日志末尾："
        tail -n 20 -- "$ROOT/pg.log" >&2 || true
    fi
    do_stop
    exit 1
}

# 取一个 127.0.0.1 上眼下空闲的端口
free_port() {
    if command -v python3 >/dev/null 2>&1 &&
        python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()' 2>/dev/null; then
        return 0
    fi
    # 没有 python3：随机挑，连得上说明已被占用
    local p i
    for ((i = 0; i < 50; i++)); do
        p=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            printf '%s\n' "$p"
            return 0
        fi
    done
    return 1
}

do_start() {
    # 已在运行且能用：只补写 pg.env
    if read_state && safe_root "$ROOT" && server_ok "$PORT"; then
        write_env "$PORT"
        return 0
    fi
    do_stop # 清掉上回的残局

    local initdb pg_ctl password port attempt started=''
    initdb=$(pg_bin initdb) || die "找不到 initdb（先运行 scripts/deps.sh --test）"
    pg_ctl=$(pg_bin pg_ctl) || die "找不到 pg_ctl（先运行 scripts/deps.sh --test）"
    pg_bin psql >/dev/null || die "找不到 psql（先运行 scripts/deps.sh --test）"
    if ((EUID == 0)); then
        id -u "$SERVER_USER" >/dev/null 2>&1 || die "以 root 运行需要系统用户 $SERVER_USER"
    fi

    ROOT=$(mktemp -d /tmp/hcdb-pg.XXXXXXXX)
    # 先记下路径，中途失败时 stop 也能找到它
    printf 'ROOT=%s\n' "$ROOT" | write_file "$STATE"
    mkdir -m 700 -- "$ROOT/data" "$ROOT/sock"

    # 本次专用的随机口令：TCP 连接须凭它登录
    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    (umask 077 && printf '%s\n' "$password" >"$ROOT/pwfile")
    (umask 077 && printf '127.0.0.1:*:*:postgres:%s\n' "$password" | write_file "$PASS_FILE")
    chmod 600 -- "$PASS_FILE"

    if ((EUID == 0)); then
        chown -R -- "$SERVER_USER:" "$ROOT" || fail_start "chown $ROOT 失败"
    fi

    # 本地套接字在服务器用户私有的目录里，可信任；TCP 一律要口令
    as_server timeout 120 "$initdb" -D "$ROOT/data" -U postgres -E UTF8 --no-locale \
        --auth-local=trust --auth-host=scram-sha-256 --pwfile="$ROOT/pwfile" --no-sync \
        >"$INITDB_LOG" 2>&1 ||
        { tail -n 20 -- "$INITDB_LOG" >&2 || true; fail_start "initdb 失败（全文见 $INITDB_LOG）"; }
    rm -f -- "$ROOT/pwfile"

    # 端口可能在挑中与绑定之间被别人占去：那种情况换个端口再试
    for ((attempt = 1; attempt <= 5; attempt++)); do
        port=$(free_port) || fail_start "找不到空闲端口"
        rm -f -- "$ROOT/pg.log"
        if as_server timeout 90 "$pg_ctl" -D "$ROOT/data" -l "$ROOT/pg.log" -w -t 60 \
            -o "-k $ROOT/sock -h 127.0.0.1 -p $port -c fsync=off" start >/dev/null; then
            started=1
            break
        fi
        grep -q 'Address already in use' -- "$ROOT/pg.log" 2>/dev/null || break
        log "端口 $port 已被占用，换一个再试"
        stop_server "$ROOT/data"
    done
    [[ -n $started ]] || fail_start "pg_ctl start 失败"

    printf 'ROOT=%s\nPORT=%s\n' "$ROOT" "$port" | write_file "$STATE"

    # 等到真能经 TCP 查询为止（最多约 30 秒）
    local i
    for ((i = 0; i < 30; i++)); do
        if server_ok "$port"; then
            write_env "$port"
            log "PostgreSQL 已就绪：127.0.0.1:$port"
            return 0
        fi
        sleep 1
    done
    fail_start "服务器起来了，但 psql 一直连不上"
}

# pg.env：KEY=VALUE 一行一个，不加引号
write_env() {
    printf 'PGHOST=127.0.0.1\nPGPORT=%s\nPGUSER=postgres\nPGDATABASE=postgres\nPGPASSFILE=%s\n' \
        "$1" "$PASS_FILE" | write_file "$ENV_FILE"
}

case $CMD in
    start) do_start ;;
    stop) do_stop ;;
esac
