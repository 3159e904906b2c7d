/*
 * Wraps file system work: path tests, program lookup, whole-file reads and writes, directory
 * listing and the working directory. Most failures print the path or a message and end the
 * process, so callers get only successful results; 禾川_路径存在, 禾川_路径可执行, the program lookup, 递归创建文件夹
 * and 禾川_切换当前工作目录 report failure by return value. Reads fill a 字节缓冲 that becomes the string
 * without copying. Writes first create the parent folders, then truncate the file and write
 * through 写全.
 */
#include "运行时支持库/原生/文件.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "运行时支持库/原生/异常.hpp"
#include "运行时支持库/原生/系统调用.hpp"

namespace {

constexpr const char* 默认搜索路径 = "/usr/local/bin:/usr/bin:/bin";
// 一次 read/write 最多这么多字节（Linux 单次也不超过 2 GiB 左右）。
constexpr std::size_t 单次读写上限 = std::size_t{1} << 30;
// 大小未知时每次读入的块。
constexpr std::size_t 读块大小 = 65536;
// 目录条目数的上限：2^59 − 1。
constexpr std::size_t 目录条目上限 = (std::size_t{1} << 59) - 1;

// 在标准错误上写一行“格式（路径）”；格式以 %s 取路径，以换行结尾。
void 报路径(const char* 格式, const 字符串& 路径) {
  std::fprintf(stderr, 格式, 路径.c串());
  std::fflush(stderr);
}

[[noreturn]] void 报路径并中止(const char* 格式, const 字符串& 路径, const char* 消息) {
  报路径(格式, 路径);
  报错并中止(消息);
}

// 打开，执行时关闭；被信号打断就重试。失败返回 -1，errno 是 open 的。
int 打开(const char* 路径, int 标志, mode_t 权限 = 0) {
  // O_CLOEXEC is set as part of the open itself, so no child started in between can inherit the
  // descriptor.
  return 禾川_重试中断([&] { return ::open(路径, 标志 | O_CLOEXEC, 权限); });
}

// 关闭；失败返回 false。close 被信号打断时描述符已释放（Linux），不重试，也不算失败。
bool 关闭(int 描述符) { return ::close(描述符) == 0 || errno == EINTR; }

// 打开一个要当文件读的路径：文件夹也当打不开（Linux 上 open 文件夹读是成功的）。
int 打开来读(const char* 路径) {
  const int 描述符 = 打开(路径, O_RDONLY);
  if (描述符 == -1) return -1;
  struct stat 状态;
  if (::fstat(描述符, &状态) != 0 || S_ISDIR(状态.st_mode)) {
    ::close(描述符);
    return -1;
  }
  return 描述符;
}

// 读，最多 n 字节；被信号打断就重试。
ssize_t 读(int 描述符, char* 去处, std::size_t n) {
  return 禾川_重试中断([&] { return ::read(描述符, 去处, std::min(n, 单次读写上限)); });
}

// 写全部 n 字节；一次写不进任何字节或出错即失败。
bool 写全(int 描述符, const char* 字节, std::size_t n) {
  while (n > 0) {
    const ssize_t k = 禾川_重试中断([&] { return ::write(描述符, 字节, std::min(n, 单次读写上限)); });
    // write may accept only part of the data; the loop advances by what was taken and treats 0 as
    // failure, so it cannot spin forever.
    if (k <= 0) return false;
    字节 += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// 读到文件尾的结局。
enum class 读尾结果 { 读完, 读错, 缓冲不足 };

// 读到文件尾，追加进缓冲（已预留的空间先用）。长过文字上限即致命中止。
读尾结果 读到文件尾(int 描述符, 字节缓冲& 缓冲) {
  char 块[读块大小];
  for (;;) {
    // Free capacity is filled directly. When none is left the stack block is used, so finding the
    // end of an exactly full buffer does not make it grow.
    const std::size_t 余地 = 缓冲.容量() - 缓冲.长度();
    char* const 去处 = 余地 > 0 ? 缓冲.尾部() : 块;
    const ssize_t n = 读(描述符, 去处, 余地 > 0 ? 余地 : sizeof 块);
    if (n < 0) return 读尾结果::读错;
    if (n == 0) return 读尾结果::读完;
    if (去处 == 块) {
      if (!缓冲.追加(块, static_cast<std::size_t>(n))) return 读尾结果::缓冲不足;
    } else {
      缓冲.已写入(static_cast<std::size_t>(n));
    }
    // Checked after each read, so an endless source such as a device stops at the limit rather
    // than using up memory.
    禾川_检查字符串长度(缓冲.长度());
  }
}

// stat 成功、是普通文件、真实用户可执行。
bool 可执行乎(const char* 路径) {
  struct stat 状态;
  return ::stat(路径, &状态) == 0 && S_ISREG(状态.st_mode) && ::access(路径, X_OK) == 0;
}

enum class 类型问 { 文件夹, 普通文件 };

bool 问类型(const 字符串& 路径, 类型问 问, const char* 中止消息) {
  struct stat 状态;
  // A path that cannot be examined, including a missing one, ends the process instead of answering
  // false.
  if (::stat(路径.c串(), &状态) != 0) 报路径并中止("无法读取路径状态：%s\n", 路径, 中止消息);
  return 问 == 类型问::文件夹 ? S_ISDIR(状态.st_mode) : S_ISREG(状态.st_mode);
}

// 建一个文件夹；已存在的只要 stat 是文件夹就算成。
bool 建文件夹(const char* 路径) {
  if (::mkdir(路径, 0777) == 0) return true;
  // An existing entry may come from an earlier run or another process creating it at the same
  // moment; only one that is not a folder counts as failure.
  if (errno != EEXIST) return false;
  struct stat 状态;
  return ::stat(路径, &状态) == 0 && S_ISDIR(状态.st_mode);
}

// 在可改的路径副本上建各级父文件夹：就地截断、建、再复原，最后副本原样。
bool 建各级父文件夹(char* 副本) {
  char* const 末斜杠 = std::strrchr(副本, '/');
  if (末斜杠 == nullptr || 末斜杠 == 副本) return true;  // 无父，或父是根
  *末斜杠 = '\0';
  bool 成 = true;
  // Starts after the first byte so that a leading slash does not yield an empty path. For
  // a/b/c.txt the loop creates a, and the call after it creates a/b.
  for (char* p = 副本 + 1; 成 && *p != '\0'; ++p) {
    if (*p != '/') continue;
    *p = '\0';
    成 = 建文件夹(副本);
    *p = '/';
  }
  if (成) 成 = 建文件夹(副本);
  *末斜杠 = '/';
  return 成;
}

}  // namespace

bool 禾川_路径可执行(const 字符串& 路径) { return 可执行乎(路径.c串()); }

bool 禾川_路径是文件夹(const 字符串& 路径) { return 问类型(路径, 类型问::文件夹, "判断路径是否为文件夹失败"); }

bool 禾川_路径是普通文件(const 字符串& 路径) { return 问类型(路径, 类型问::普通文件, "判断路径是否为普通文件失败"); }

bool 禾川_路径存在(const 字符串& 路径) {
  struct stat 状态;
  return ::stat(路径.c串(), &状态) == 0;
}

std::pair<bool, 字符串> 禾川_查找可执行程序(const 字符串& 名字) {
  const char* const 名 = 名字.c串();
  // A name containing a slash is tested as it stands, without a search through PATH.
  if (std::strchr(名, '/') != nullptr) {
    if (可执行乎(名)) return {true, 字符串::复制C串(名)};
    return {false, 字符串()};
  }
  const char* 搜索路径 = std::getenv("PATH");
  if (搜索路径 == nullptr) 搜索路径 = 默认搜索路径;
  const std::size_t 名长 = std::strlen(名);
  // 每一项：到下一个 ':' 或结尾为止；空项即 "."。
  for (const char* 项 = 搜索路径;; ) {
    const char* 止 = 项;
    while (*止 != ':' && *止 != '\0') ++止;
    const char* 目录 = 项;
    std::size_t 目录长 = static_cast<std::size_t>(止 - 项);
    // Leading, trailing or doubled colons give empty items: "/bin:" searches /bin and then the
    // current folder.
    if (目录长 == 0) {
      目录 = ".";
      目录长 = 1;
    }
    // Room for folder, slash, name and zero byte: /bin and ls need 4 + 1 + 2 + 1 = 8.
    char* const 候选 = static_cast<char*>(std::malloc(目录长 + 1 + 名长 + 1));
    if (候选 == nullptr) 报错并中止("查找可执行程序时无法分配内存");
    std::memcpy(候选, 目录, 目录长);
    候选[目录长] = '/';
    // Copies 名长 + 1 bytes so that the terminator comes along.
    std::memcpy(候选 + 目录长 + 1, 名, 名长 + 1);
    if (可执行乎(候选)) {
      字符串 找到 = 字符串::复制(候选, 目录长 + 1 + 名长);
      std::free(候选);
      return {true, std::move(找到)};
    }
    std::free(候选);
    if (*止 == '\0') break;
    项 = 止 + 1;
  }
  return {false, 字符串()};
}

字符串 禾川_同步读取文件(const 字符串& 路径) {
  const int 描述符 = 打开来读(路径.c串());
  if (描述符 == -1) 报路径并中止("无法打开文件：%s\n", 路径, "读取文件失败");
  // 普通文件的大小只作预留；管道、/proc 的文件报不出真大小，一律读到文件尾。
  struct stat 状态;
  std::uint64_t 预计 = 0;
  if (::fstat(描述符, &状态) == 0 && S_ISREG(状态.st_mode) && 状态.st_size > 0) {
    预计 = static_cast<std::uint64_t>(状态.st_size);
  }
  // An oversized file is refused before memory is reserved; the descriptor is closed first because
  // the check does not return.
  if (预计 > 禾川_字符串长度上限) {
    ::close(描述符);
    禾川_检查字符串长度(预计);
  }
  字节缓冲 缓冲;
  if (!缓冲.预留(static_cast<std::size_t>(预计))) {
    ::close(描述符);
    报错并中止("读取文件时无法分配内存");
  }
  const 读尾结果 结局 = 读到文件尾(描述符, 缓冲);
  ::close(描述符);
  if (结局 == 读尾结果::缓冲不足) 报错并中止("读取文件时无法分配内存");
  if (结局 == 读尾结果::读错) 报路径并中止("无法读取文件：%s\n", 路径, "读取文件失败");
  return 缓冲.成字符串();
}

// Unlike 禾川_同步读取文件, this needs a seekable file and reads exactly the size found at the start.
// Bytes added later are ignored, and a file that shrinks meanwhile ends the process.
字节串 禾川_同步读取文件字节串(const 字符串& 路径) {
  const int 描述符 = 打开来读(路径.c串());
  if (描述符 == -1) 报路径并中止("无法打开文件：%s\n", 路径, "读取文件字节串失败");
  const off_t 尾 = ::lseek(描述符, 0, SEEK_END);
  if (尾 < 0) {
    ::close(描述符);
    报错并中止("读取文件字节串时无法确定文件大小");
  }
  const auto 大小 = static_cast<std::uint64_t>(尾);
  // Sizes above 4294967295 stop here; exactly 4294967295 passes this test and gets the shared
  // length message below.
  if (大小 > 禾川_字符串长度上限 + 1) {
    ::close(描述符);
    报错并中止("文件过大，无法读入字节串");
  }
  if (::lseek(描述符, 0, SEEK_SET) != 0) {
    ::close(描述符);
    报错并中止("读取文件字节串时无法回到文件开头");
  }
  if (大小 > 禾川_字符串长度上限) {
    ::close(描述符);
    禾川_检查字符串长度(大小);
  }
  字节缓冲 缓冲;
  if (!缓冲.预留(static_cast<std::size_t>(大小))) {
    ::close(描述符);
    报错并中止("无法为字节串分配内存");
  }
  while (缓冲.长度() < 大小) {
    const ssize_t n = 读(描述符, 缓冲.尾部(), static_cast<std::size_t>(大小) - 缓冲.长度());
    if (n <= 0) {
      ::close(描述符);
      报错并中止("读取文件字节串时未能读完整个文件");
    }
    缓冲.已写入(static_cast<std::size_t>(n));
  }
  if (!关闭(描述符)) 报错并中止("关闭已读取文件失败");
  return 缓冲.成字符串();
}

void 禾川_同步删除文件(const 字符串& 路径) {
  // On POSIX, std::remove also deletes an empty folder.
  if (std::remove(路径.c串()) != 0) 报路径并中止("无法删除文件：%s\n", 路径, "删除文件失败");
}

// Creates only the parents of 路径; its last component is left for the caller to create. The copy is
// needed because the path is cut in place.
bool 递归创建文件夹(const char* 路径) {
  char* const 副本 = ::strdup(路径);
  if (副本 == nullptr) return false;
  const bool 成 = 建各级父文件夹(副本);
  std::free(副本);
  return 成;
}

void 禾川_同步写入文件(const 字符串& 路径, const 字符串& 内容) {
  if (!递归创建文件夹(路径.c串())) 报路径并中止("无法递归创建文件夹：%s\n", 路径, "创建文件夹失败");
  // O_TRUNC empties an existing file before the first write, so a later failure does not bring the
  // old content back.
  const int 描述符 = 打开(路径.c串(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (描述符 == -1) 报路径并中止("无法打开文件：%s\n", 路径, "写入文件失败");
  // 文字写到第一个零字节为止；关闭时才报出的失败（如磁盘满）也是没写成。
  const bool 写成 = 写全(描述符, 内容.c串(), std::strlen(内容.c串()));
  // Closed even when writing failed, and both results are tested afterwards.
  const bool 关成 = 关闭(描述符);
  if (!写成 || !关成) 报路径并中止("无法写入文件：%s\n", 路径, "写入文件失败");
}

void 禾川_同步写入文件字节串(const 字符串& 路径, const 字节串& 内容) {
  char* const 副本 = ::strdup(路径.c串());
  if (副本 == nullptr) 报错并中止("写入文件字节串时无法复制文件名");
  const bool 建成 = 建各级父文件夹(副本);
  std::free(副本);
  if (!建成) 报路径并中止("无法递归创建文件夹：%s\n", 路径, "创建文件夹失败");
  const int 描述符 = 打开(路径.c串(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (描述符 == -1) 报路径并中止("无法打开文件：%s\n", 路径, "写入文件字节串失败");
  // Uses the stored length, so zero bytes inside 内容 are written too, unlike in 禾川_同步写入文件.
  if (!写全(描述符, 内容.数据(), 内容.长度())) {
    ::close(描述符);
    报路径并中止("无法写入文件：%s\n", 路径, "写入文件字节串失败");
  }
  if (!关闭(描述符)) 报错并中止("关闭已写入文件失败");
}

// Names come in the order readdir gives them, unsorted, and . and .. are not filtered out.
std::vector<字符串> 禾川_同步列出文件夹(const 字符串& 路径) {
  const int 描述符 = 打开(路径.c串(), O_RDONLY | O_DIRECTORY);
  DIR* const 夹 = 描述符 == -1 ? nullptr : ::fdopendir(描述符);
  if (夹 == nullptr) {
    // A successful fdopendir takes over the descriptor and closedir then closes it; only after a
    // failure must it be closed here.
    if (描述符 != -1) ::close(描述符);
    报路径并中止("无法打开文件夹：%s\n", 路径, "无法读取文件夹");
  }
  std::vector<字符串> 名字们;
  try {
    名字们.reserve(32);
  } catch (const std::bad_alloc&) {
    ::closedir(夹);
    报错并中止("无法分配目录条目");
  }
  for (;;) {
    // readdir returns null both at the end and on error, so errno is cleared first to tell them
    // apart.
    errno = 0;
    const dirent* const 条目 = ::readdir(夹);
    if (条目 == nullptr) {
      if (errno != 0) {
        ::closedir(夹);
        报错并中止("读取目录条目失败");
      }
      break;
    }
    // Growing by hand before push_back means only the reserve can run out of memory, where the
    // folder is still closed before aborting.
    if (名字们.size() == 名字们.capacity()) {
      if (名字们.size() >= 目录条目上限) {
        ::closedir(夹);
        报错并中止("目录条目过多");
      }
      try {
        名字们.reserve(名字们.capacity() * 2);
      } catch (const std::bad_alloc&) {
        ::closedir(夹);
        报错并中止("无法扩展目录条目");
      }
    }
    名字们.push_back(字符串::复制C串(条目->d_name));
  }
  ::closedir(夹);
  return 名字们;
}

std::int64_t 禾川_获取文件修改时间(const 字符串& 路径) {
  struct stat 状态;
  if (::stat(路径.c串(), &状态) != 0) 报路径并中止("无法读取文件状态：%s\n", 路径, "获取文件修改时间失败");
  // Whole seconds since the Unix epoch; the fraction is dropped.
  return static_cast<std::int64_t>(状态.st_mtime);
}

字符串 禾川_获取当前工作目录() {
  constexpr std::size_t 缓冲大小 = 1024;
  char* const 缓冲 = static_cast<char*>(std::malloc(缓冲大小));
  if (缓冲 == nullptr) 报错并中止("无法为当前工作目录分配路径缓冲区");
  // The 1024 bytes include the terminator, so a path longer than 1023 bytes makes getcwd fail and
  // ends the process.
  if (::getcwd(缓冲, 缓冲大小) == nullptr) {
    std::free(缓冲);
    报错并中止("无法获取当前工作目录");
  }
  字符串 结果 = 字符串::复制C串(缓冲);
  std::free(缓冲);
  return 结果;
}

std::pair<std::int64_t, 字符串> 禾川_切换当前工作目录(const 字符串& 路径) {
  if (::chdir(路径.c串()) == 0) return {0, 字符串()};
  // errno is saved at once, since later library calls may change it; the code and its message then
  // belong together.
  const int 错 = errno;
  return {错, 字符串::复制C串(std::strerror(错))};
}
