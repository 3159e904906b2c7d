// 测试用：一个新建的临时目录，对象析构时连同其中一切删掉。
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace 测试支持 {

class 临时目录 {
 public:
  explicit 临时目录(const std::string& 前缀 = "hcdb-test") {
    std::string 模板 = (std::filesystem::temp_directory_path() / (前缀 + ".XXXXXX")).string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer, and 模板
    // holds the real path afterwards.
    if (::mkdtemp(模板.data()) == nullptr) throw std::runtime_error("mkdtemp 失败：" + 模板);
    // Resolves symbolic links, leaving an absolute path.
    路径_ = std::filesystem::canonical(模板).string();
  }
  ~临时目录() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code 忽略;
    std::filesystem::remove_all(路径_, 忽略);
  }
  // A copy would delete the same directory a second time.
  临时目录(const 临时目录&) = delete;
  临时目录& operator=(const 临时目录&) = delete;

  const std::string& 路径() const { return 路径_; }
  // 目录下的一个路径。
  std::string 下(const std::string& 相对) const { return 路径_ + "/" + 相对; }

 private:
  std::string 路径_;
};

}  // namespace 测试支持
