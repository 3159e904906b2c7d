// 测试用：描述符接的是什么——"关闭"、"管道"、"空设备"（/dev/null）或"其他"。
// 子进程替身（不经库的普通程序）与测试共用。
#pragma once

#include <sys/stat.h>

#include <string>

inline std::string 种类(int 描述符) {
  struct stat 它 {};
  if (::fstat(描述符, &它) != 0) return "关闭";
  if (S_ISFIFO(它.st_mode)) return "管道";
  struct stat 空 {};
  // A character device counts as the null device only when its device number equals that of
  // /dev/null, so a terminal gives "其他".
  if (::stat("/dev/null", &空) == 0 && S_ISCHR(它.st_mode) && 它.st_rdev == 空.st_rdev) return "空设备";
  return "其他";
}
