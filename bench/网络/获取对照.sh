#!/usr/bin/env bash
# 获取 对照 curl：本机 nginx 在 127.0.0.1 的空闲端口上送一个 256 MiB 的文件，同一次运行里交替跑
# `获取_程序 网址` 与 `curl -s -o /dev/null 网址` 各若干次，打印墙钟时间的中位数之比（目标 ≤ 1.3）
# 与 获取 进程的峰值常驻内存对正文大小之比（目标 ≤ 1.2）。另并排一条参考基线：curl 把正文写进
# /dev/shm 里的文件（同样要碰正文大小的新内存页，获取 把正文留在内存里也躲不开这一笔）。
# 用法：bench/网络/获取对照.sh [构建目录（默认 build）] [次数（默认 5）]
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${2:-5}
PROG=$BUILD/bench/获取_程序
[[ -x $PROG ]] || { printf '找不到 %s：先构建（ninja -C %s）\n' "$PROG" "$BUILD" >&2; exit 1; }
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $NGINX ]] || { printf '需要 nginx（scripts/deps.sh --test 会装）\n' >&2; exit 1; }
command -v curl >/dev/null || { printf '需要 curl\n' >&2; exit 1; }

TMP=$(mktemp -d)
NGINX_PID=''
cleanup() {
    if [[ -n $NGINX_PID ]]; then kill "$NGINX_PID" 2>/dev/null || true; wait "$NGINX_PID" 2>/dev/null || true; fi
    rm -rf -- "$TMP"
}
trap cleanup EXIT

SIZE=$((256 * 1024 * 1024))
mkdir -p "$TMP/www" "$TMP/logs"
head -c "$SIZE" /dev/urandom >"$TMP/www/body.bin"
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cat >"$TMP/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $TMP/nginx.pid;
error_log $TMP/logs/error.log warn;
events { worker_connections 64; }
http {
    access_log off;
    sendfile on;
    client_body_temp_path $TMP/client_body;
    proxy_temp_path $TMP/proxy;
    fastcgi_temp_path $TMP/fastcgi;
    uwsgi_temp_path $TMP/uwsgi;
    scgi_temp_path $TMP/scgi;
    types { application/octet-stream bin; }
    server {
        listen 127.0.0.1:$PORT;
        root $TMP/www;
    }
}
CONF
"$NGINX" -e "$TMP/logs/error.log" -p "$TMP" -c "$TMP/nginx.conf" &
NGINX_PID=$!
URL="http://127.0.0.1:$PORT/body.bin"
for _ in $(seq 100); do
    curl -s -o /dev/null "$URL" -r 0-0 && break
    sleep 0.05
done

SHM_DIR=/dev/shm
[[ -d $SHM_DIR && -w $SHM_DIR ]] || SHM_DIR=$TMP
SHM_OUT=$(mktemp -p "$SHM_DIR" hc-bench.XXXXXX)
CLEANUP_SHM=$SHM_OUT
trap 'rm -f -- "$CLEANUP_SHM"; cleanup' EXIT

python3 - "$PROG" "$URL" "$SIZE" "$RUNS" "$SHM_OUT" <<'PY'
import os, statistics, subprocess, sys, time
prog, url, size, runs, shm_out = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]

def run(argv):
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.PIPE)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    t = time.perf_counter() - t0
    if status != 0:
        sys.exit(f"{argv[0]} 失败：状态 {status}")
    return t, ru.ru_maxrss * 1024, out

ours, base, kept, rss, curl_rss = [], [], [], [], []
for i in range(runs):
    t, m, out = run([prog, url])
    if out.split() != [b"200", str(size).encode()]:
        sys.exit(f"获取 的结果不对：{out!r}")
    ours.append(t); rss.append(m)
    t, m, _ = run(["curl", "-s", "-o", "/dev/null", url])
    base.append(t); curl_rss.append(m)
    t, _, _ = run(["curl", "-s", "-o", shm_out, url])
    kept.append(t)
    os.truncate(shm_out, 0)

mo, mb, mk = statistics.median(ours), statistics.median(base), statistics.median(kept)
print(f"正文 {size} 字节，各 {runs} 次交替")
print(f"获取 墙钟中位数 {mo:.3f} s；curl -o /dev/null {mb:.3f} s；比值 {mo / mb:.2f}（目标 ≤ 1.3）")
print(f"参考：curl -o {os.path.dirname(shm_out)}/… {mk:.3f} s；获取 对它之比 {mo / mk:.2f}")
print(f"获取 峰值常驻 {max(rss) / 2**20:.1f} MiB；对正文之比 {max(rss) / size:.2f}（目标 ≤ 1.2）；curl 峰值常驻 {max(curl_rss) / 2**20:.1f} MiB")
PY
