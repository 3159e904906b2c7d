// 路径的文字运算：各操作的边角情形一张表；位置按字符而非字节数（中文名）。
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "标准库/操作系统/路径.hpp"

namespace {

namespace 路径 = 标准库::操作系统::路径;

std::string 串(const 字符串& s) { return std::string(s.视图()); }
字符串 文(const std::string& s) { return 字符串::复制(s); }

TEST(路径, 分隔符在模块初始化时定下) { EXPECT_EQ(串(路径::路径分隔符), "/"); }

TEST(路径, 文件夹名与文件名) {
  struct 例 {
    std::string 路径, 文件夹名, 文件名;
  };
  // The split is at the last separator, which belongs to neither part: "x//y" gives "x/" and "y".
  // Without a separator the folder name is empty and the file name is the whole text.
  for (const 例& c : std::vector<例>{
           {"x/y/z", "x/y", "z"},
           {"z", "", "z"},
           {"/z", "", "/z"},  // 文件夹名为空，文件名即整个路径
           {"x/y/", "x/y", ""},
           {"", "", ""},
           {"/", "", "/"},
           {"x//y", "x/", "y"},
           {"./a", ".", "a"},
           {"甲乙/丙丁/戊.txt", "甲乙/丙丁", "戊.txt"},
           {"甲/乙", "甲", "乙"},
       }) {
    EXPECT_EQ(串(路径::获取文件夹名(文(c.路径))), c.文件夹名) << c.路径;
    EXPECT_EQ(串(路径::获取文件名(文(c.路径))), c.文件名) << c.路径;
  }
}

TEST(路径, 合并) {
  struct 例 {
    std::string 第一, 第二, 得;
  };
  // At most one separator is dropped from the end of the first part and one from the start of the
  // second, then one is put between them: "x//" and "//y" become "x/" and "/y", joined as "x///y".
  // Leading "./" pieces and a lone "." vanish from the second part, but ".y" and "../y" are kept.
  for (const 例& c : std::vector<例>{
           {"x", "y", "x/y"},
           {"x/", "/y", "x/y"},
           {"x/", "y", "x/y"},
           {"x", "/y", "x/y"},  // 绝对的第二段不取代第一段
           {"x", ".", "x"},
           {"x", "./y", "x/y"},
           {"x", "././y", "x/y"},
           {"x", "./.", "x"},
           {"x", "./", "x/"},
           {"x", ".y", "x/.y"},
           {"x", "../y", "x/../y"},
           {"", "y", "/y"},
           {"x", "", "x/"},
           {"", "", "/"},
           {"x//", "//y", "x///y"},  // 只去掉一个分隔符
           {"甲", "乙", "甲/乙"},
           {"甲/", "/乙", "甲/乙"},
       }) {
    EXPECT_EQ(串(路径::路径合并(文(c.第一), 文(c.第二))), c.得) << c.第一 << " + " << c.第二;
    // The curried form must agree with the two-argument call on every row.
    EXPECT_EQ(串(路径::路径合并(文(c.第一))(文(c.第二))), c.得) << c.第一 << " + " << c.第二;
  }
}

TEST(路径, 绝对路径) {
  struct 例 {
    std::string 路径;
    bool 绝对;
  };
  for (const 例& c : std::vector<例>{
           {"/usr", true},
           {"/", true},
           {"D:/x", true},
           {"D:/", true},
           {"甲:/x", true},  // 第一个字符是什么都行，按字符数
           {"file:///x", true},
           {"file://", true},
           {"usr", false},
           {"D:x", false},
           {"D:\\x", false},
           {"D:", false},
           {"file:/x", false},
           {"./x", false},
           {"", false},
       }) {
    EXPECT_EQ(路径::路径名是绝对路径(文(c.路径)), c.绝对) << c.路径;
  }
}

}  // namespace
