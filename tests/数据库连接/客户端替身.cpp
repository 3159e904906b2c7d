// 客户端替身：冒充 sqlite3 / psql 的普通 C++ 程序（不经库的启动），测试把它以这两个名字
// 链接进一个临时目录、放在 PATH 最前。参数表由 hc数据库 定死，所以它听环境变量的：
//   HC_STANDIN_REPORT=路径   把所见写进这个文件：每行“键\t值”，值里的 \ 制表 换行 与
//                            不可见字节写作 \\ \t \n \xNN。键：参（每个参数一行，第 0 个起）、
//                            目录、输入（读标准输入：文件尾 / 有数据 / 错误）、输入设备
//                            （空设备 / 其他）、环境（每个变量一行，按原序）。
//   HC_STANDIN_OUT=路径      把这个文件的全部字节写到标准输出（含零字节）
//   HC_STANDIN_ERR=路径      同上，写到标准错误
//   HC_STANDIN_EXIT=K        以状态 K 退出（缺省 0）
//   HC_STANDIN_SIGNAL=S      写完之后以信号 S 杀死自己
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// write may accept only part of the buffer, so the loop resumes at 已 until all bytes are out. An
// interrupted call is retried; any other failure, or a write of zero bytes, ends the process at
// once with 98.
void 写全(int 描述符, const std::string& 字节) {
  std::size_t 已 = 0;
  while (已 < 字节.size()) {
    const ssize_t n = ::write(描述符, 字节.data() + 已, 字节.size() - 已);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(98);
    已 += static_cast<std::size_t>(n);
  }
}

// Reads in blocks and appends by length, so zero bytes survive. A file that can't be opened or
// read ends the process with 97, a status distinct from those for failed writes (98) and an
// unopened report (96).
std::string 读文件(const char* 路径) {
  std::string 内容;
  const int fd = ::open(路径, O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::_Exit(97);
  char 块[65536];
  for (;;) {
    const ssize_t n = ::read(fd, 块, sizeof 块);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) std::_Exit(97);
    if (n == 0) break;
    内容.append(块, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 内容;
}

// The report separates key from value with a tab and records with a newline, so neither may appear
// raw in a value. Byte 0x01 becomes \x01; bytes from 0x80 up pass unchanged, which leaves UTF-8
// text readable. 反转义 in the test header reverses this, so the two must change together.
std::string 转义(const std::string& s) {
  std::string r;
  for (const unsigned char c : s) {
    if (c == '\\') {
      r += "\\\\";
    } else if (c == '\t') {
      r += "\\t";
    } else if (c == '\n') {
      r += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// The read takes one byte off standard input, and it blocks if the input is open but empty.
std::string 输入情形() {
  char c;
  for (;;) {
    const ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return "文件尾";
    if (n > 0) return "有数据";
    return "错误";
  }
}

std::string 输入设备() {
  // Device numbers are compared rather than paths, since descriptor 0 carries no name.
  struct stat 它 {}, 空 {};
  if (::fstat(0, &它) != 0 || ::stat("/dev/null", &空) != 0) return "其他";
  return S_ISCHR(它.st_mode) && 它.st_rdev == 空.st_rdev ? "空设备" : "其他";
}

}  // namespace

int main(int argc, char** argv) {
  // The report is written before any output or signal, so it is complete even when the run ends by
  // a signal.
  if (const char* 报告 = std::getenv("HC_STANDIN_REPORT")) {
    std::string r;
    for (int i = 0; i < argc; ++i) r += "参\t" + 转义(argv[i]) + "\n";
    char 目录[4096];
    r += "目录\t" + 转义(::getcwd(目录, sizeof 目录) ? 目录 : "?") + "\n";
    r += "输入\t" + 输入情形() + "\n";
    r += "输入设备\t" + 输入设备() + "\n";
    for (char** e = environ; *e != nullptr; ++e) r += "环境\t" + 转义(*e) + "\n";
    const int fd = ::open(报告, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 96;
    写全(fd, r);
    ::close(fd);
  }
  if (const char* p = std::getenv("HC_STANDIN_OUT")) 写全(1, 读文件(p));
  if (const char* p = std::getenv("HC_STANDIN_ERR")) 写全(2, 读文件(p));
  if (const char* s = std::getenv("HC_STANDIN_SIGNAL")) {
    // An ignored signal stays ignored across exec, so the default action is restored first;
    // otherwise the kill could have no effect and the program would go on to a normal exit.
    const int 号 = std::atoi(s);
    ::signal(号, SIG_DFL);
    ::kill(::getpid(), 号);
  }
  const char* k = std::getenv("HC_STANDIN_EXIT");
  return k ? std::atoi(k) : 0;
}
