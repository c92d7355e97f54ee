#pragma once
// A fresh folder for one test and the byte-exact file helpers the tests share.
#include <gtest/gtest.h>
#include <stdlib.h>
#ifdef _WIN32
#include <process.h>

#include <random>
#else
#include <unistd.h>
#endif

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

// This process's id, for names that two test runs must not share.
inline long process_id() {
#ifdef _WIN32
  return static_cast<long>(::_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

// Makes a new folder from `pattern`, whose last six characters are XXXXXX,
// as mkdtemp does; returns its path.
inline std::filesystem::path make_unique_folder(std::string pattern) {
#ifdef _WIN32
  // No mkdtemp: draw the tail until a folder of that name can be created.
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  const std::size_t tail = pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = tail; i < pattern.size(); ++i)
      pattern[i] = kChars[random() % (sizeof kChars - 1)];
    std::error_code ec;
    if (std::filesystem::create_directory(std::filesystem::u8path(pattern), ec))
      return std::filesystem::u8path(pattern);
  }
  throw std::system_error(EEXIST, std::generic_category(), "cannot create " + pattern);
#else
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
  return pattern;
#endif
}

// A folder under the system temporary folder, named after the running test
// and this process, made anew and removed whole when the test is done. The
// process id keeps two builds that test at once apart; the random tail keeps
// two folders of one test apart.
class TempDir {
 public:
  // `tag` tells whose leftovers a folder is, should a crashed test leave one.
  explicit TempDir(std::string_view tag = "test") {
    std::string name = "korvelin-" + std::string(tag) + "-" + std::to_string(process_id());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      name += "-" + std::string(info->test_suite_name()) + "." + info->name();
    }
    // Parameterised tests are named "Name/Param": one folder, not two.
    std::replace(name.begin(), name.end(), '/', '_');
    // Leave room for the tail within a file name's 255 bytes.
    if (name.size() > 200)
      name.resize(200);
    path_ =
        make_unique_folder((std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string());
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
  // The names the folder holds, as UTF-8, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      const std::u8string name = e.path().filename().u8string();
      out.emplace_back(name.begin(), name.end());
    }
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
