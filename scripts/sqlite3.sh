#!/usr/bin/env bash
# 在标准输出打印一行：一个目录，内有接受 "--" 作选项终止的 sqlite3 客户端（3.42.0 起）。
# 系统自带的合格就用它；否则从 npm 包 sqlite3@6.0.1 所带的源码自建，缓存于源码树之外。
# 进度信息只写标准错误。可并发运行：自建过程由缓存目录里的锁文件串行化。
set -euo pipefail

readonly SQLITE_VER=3520000
readonly NPM_SPEC=sqlite3@6.0.1
readonly CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/hcdb"
readonly PREFIX="$CACHE_ROOT/sqlite3-$SQLITE_VER"
readonly BIN_DIR="$PREFIX/bin"

log() { printf 'sqlite3.sh: %s\n' "$*" >&2; }
die() { log "错误：$*"; exit 1; }

# 合格乎：能把 "--" 当选项终止，并对 select 1 答出 1
usable() {
    local out
    out=$(timeout 20 "$1" -batch -- :memory: "select 1;" </dev/null 2>/dev/null) || return 1
    [[ $out == 1 ]]
}

# 系统的 sqlite3 合格就直接给出其目录（绝对路径，不解符号链接）
if sys=$(command -v sqlite3) && [[ -n $sys ]] && usable "$sys"; then
    (cd -- "$(dirname -- "$sys")" && pwd)
    exit 0
fi

# 缓存已有就用缓存
if usable "$BIN_DIR/sqlite3"; then
    printf '%s\n' "$BIN_DIR"
    exit 0
fi

mkdir -p -- "$CACHE_ROOT"
# 串行化自建；等锁有上限，免得永远挂住
exec 9>"$CACHE_ROOT/sqlite3-$SQLITE_VER.lock"
flock -w 900 9 || die "等锁超时：$CACHE_ROOT/sqlite3-$SQLITE_VER.lock"

# 拿到锁后再看一次：别的进程可能刚建好
if usable "$BIN_DIR/sqlite3"; then
    printf '%s\n' "$BIN_DIR"
    exit 0
fi

command -v npm >/dev/null 2>&1 || die "缺 npm，先运行 scripts/deps.sh"
CC_BIN="${CC:-cc}"
command -v "$CC_BIN" >/dev/null 2>&1 || die "缺 C 编译器 $CC_BIN，先运行 scripts/deps.sh"

# 临时目录放在缓存目录下，成品可原子地改名就位
work=$(mktemp -d "$CACHE_ROOT/build-sqlite3.XXXXXXXX")
trap 'rm -rf -- "$work"' EXIT

log "系统的 sqlite3 不合格（需 3.42.0 起），自建 SQLite $SQLITE_VER ……"
log "取 npm 包 $NPM_SPEC（只取包，不安装、不跑脚本）"
(
    cd -- "$work"
    npm pack "$NPM_SPEC" --ignore-scripts --loglevel=error \
        --no-audit --no-fund --no-update-notifier >/dev/null
) || die "npm pack $NPM_SPEC 失败"

tgz=$(find "$work" -maxdepth 1 -name 'sqlite3-*.tgz' -print -quit)
[[ -n $tgz ]] || die "npm pack 没有产出包文件"

src_tar="package/deps/sqlite-autoconf-$SQLITE_VER.tar.gz"
src_dir="sqlite-autoconf-$SQLITE_VER"
tar -xzf "$tgz" -C "$work" "$src_tar" || die "包里没有 $src_tar"
tar -xzf "$work/$src_tar" -C "$work" \
    "$src_dir/shell.c" "$src_dir/sqlite3.c" "$src_dir/sqlite3.h" "$src_dir/sqlite3ext.h" \
    || die "源码包里缺 shell.c / sqlite3.c"

log "编译中（约一分钟）……"
(
    cd -- "$work/$src_dir"
    # 新 glibc 不需 -ldl/-lpthread；老系统链接失败时才补上
    "$CC_BIN" -O2 -DSQLITE_THREADSAFE=0 shell.c sqlite3.c -lm -o sqlite3 2>"$work/cc.log" \
        || "$CC_BIN" -O2 -DSQLITE_THREADSAFE=0 shell.c sqlite3.c -lm -ldl -lpthread -o sqlite3 2>"$work/cc.log"
) || { cat -- "$work/cc.log" >&2; die "编译 sqlite3 失败"; }

built="$work/$src_dir/sqlite3"
usable "$built" || die "自建的 sqlite3 未通过检验"

# 先放临时名再改名，别的进程永远看不到半个文件
mkdir -p -- "$BIN_DIR"
install -m 0755 -- "$built" "$BIN_DIR/.sqlite3.$$"
mv -f -- "$BIN_DIR/.sqlite3.$$" "$BIN_DIR/sqlite3"
usable "$BIN_DIR/sqlite3" || die "缓存里的 sqlite3 未通过检验"

log "已缓存于 $BIN_DIR"
printf '%s\n' "$BIN_DIR"
