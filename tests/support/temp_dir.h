#pragma once
// A fresh folder for one test and the byte-exact file helpers the tests share.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvelin::test_support {

// A folder under the system temporary folder, named after the running test
// and this process, made anew and removed whole when the test is done. The
// process id keeps two builds that test at once apart; the random tail keeps
// two folders of one test apart.
class TempDir {
 public:
  // `tag` tells whose leftovers a folder is, should a crashed test leave one.
  explicit TempDir(std::string_view tag = "test") {
    std::string name = "korvelin-" + std::string(tag) + "-" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      name += "-" + std::string(info->test_suite_name()) + "." + info->name();
    }
    // Parameterised tests are named "Name/Param": one folder, not two.
    std::replace(name.begin(), name.end(), '/', '_');
    // Leave room for the tail within a file name's 255 bytes.
    if (name.size() > 200)
      name.resize(200);
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` in the folder, as a string.
  std::string str(const std::string& name) const { return (path_ / name).string(); }
  // The names the folder holds, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path path_;
};

// The file's bytes as they are; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace korvelin::test_support
