/*
 * Exercises the registry store that keeps keys in a .reg text file, through its writing interface
 * and through the parser that reads the file back. Most tests write through one registry object
 * and then check the bytes or the parsed keys, so writer and parser are held to the same format.
 * Damaged input must raise an error and leave the file untouched. No test needs the real user's
 * store: files live in temporary folders, and the default path is only computed.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/error.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace korvelin::platform {
namespace {

namespace fs = std::filesystem;
using test_support::EnvGuard;
using test_support::read_file;
using test_support::TempDir;

void spit(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode keeps line ends and control bytes as given, and the temporary stream closes at the
  // end of the statement, so the file is complete before a registry opens it.
  std::ofstream(file, std::ios::binary) << text;
}

TEST(FileRegistry, WritesReadableRegFileAndKeepsWhatAKeyHolds) {
  TempDir dir;
  const auto file = dir.path() / "sub" / "registry.reg";
  auto registry = make_file_registry(file);
  registry->set_string("Software\\A", "Name", "first");
  registry->set_string("Software\\A\\B", "", "default \"quoted\" C:\\x");
  registry->set_string("Software\\A", "Other", "");
  // Replaces the data of the first call but keeps its spelling and place: the file below still
  // says Software\A and Name, now with "second".
  registry->set_string("software\\a", "NAME", "second");  // same key and value, any case

  EXPECT_EQ(read_file(file),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\A]\n"
            "\"Name\"=\"second\"\n"
            "\"Other\"=\"\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\A\\B]\n"
            "@=\"default \\\"quoted\\\" C:\\\\x\"\n");
  // Only the store itself is left in its folder.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{file});
}

TEST(FileRegistry, EveryTextRoundTrips) {
  TempDir dir;
  const auto file = dir.path() / "registry.reg";
  // Texts that could be mistaken for the file's own syntax: quotes, a closing backslash, real line
  // breaks beside a literal backslash and n, a key line and a default value.
  const std::vector<std::string> texts = {"",        "a\"b",    "back\\slash\\", "line\nbreak\r\n",
                                          "ç ğ ı İ", "\\n lit", "[not a key]",   "@=\"x\""};
  auto registry = make_file_registry(file);
  for (std::size_t i = 0; i < texts.size(); ++i)
    registry->set_string("K", "v" + std::to_string(i), texts[i]);
  registry->set_string("K", "tricky \"name\"", "x");
  const auto keys = read_registry_file(file);
  ASSERT_EQ(keys.size(), 1u);
  // The eight texts plus the value with quotes in its name; the loop below also relies on values
  // staying in the order they were set.
  ASSERT_EQ(keys[0].values.size(), texts.size() + 1);
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(keys[0].values[i].data, texts[i]);
  EXPECT_EQ(keys[0].values.back().name, "tricky \"name\"");
}

TEST(FileRegistry, KeyExistsAndDeleteTreeCoverDescendantsOnly) {
  TempDir dir;
  const auto file = dir.path() / "registry.reg";
  auto registry = make_file_registry(file);
  EXPECT_FALSE(registry->key_exists("Software\\Menu"));
  registry->delete_tree("Software\\Menu");  // absent: no failure, no file
  EXPECT_FALSE(fs::exists(file));

  registry->set_string("Software\\Menu\\shell\\cmd1", "", "x");
  // Shares the leading characters of Software\Menu but is not below it, so a delete that compared
  // bare string prefixes would take it too.
  registry->set_string("Software\\MenuMore", "", "sibling with the same prefix");
  registry->set_string("Software\\Menu", "MUIVerb", "m");
  EXPECT_TRUE(registry->key_exists("Software\\Menu\\shell"));  // created on the way
  EXPECT_TRUE(registry->key_exists("software\\menu"));
  EXPECT_FALSE(registry->key_exists("Software\\Menu\\shell\\cmd2"));

  registry->delete_tree("Software\\Menu");
  EXPECT_FALSE(registry->key_exists("Software\\Menu"));
  EXPECT_FALSE(registry->key_exists("Software\\Menu\\shell\\cmd1"));
  const auto keys = read_registry_file(file);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].path, "Software\\MenuMore");
}

// Writers that race may lose each other's values, but the file they leave is
// always one of the whole files that one of them wrote.
TEST(FileRegistry, WritersAtOnceNeverLeaveADamagedFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the file store serves Linux; Windows keeps the keys in its registry";
#endif
  TempDir dir;
  const auto file = dir.path() / "registry.reg";
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    // The writer number is copied because the loop goes on changing it while the thread runs. Each
    // thread has its own registry object, so the file is all they share.
    writers.emplace_back([&, w] {
      auto registry = make_file_registry(file);
      for (int i = 0; i < 15; ++i)
        registry->set_string("Writer" + std::to_string(w), "v" + std::to_string(i), "x");
    });
  }
  // Every writer must be done before the file is read and before the captured locals go out of
  // scope.
  for (auto& t : writers)
    t.join();
  const auto keys = read_registry_file(file);
  EXPECT_FALSE(keys.empty());
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path(), file);
}

TEST(FileRegistry, RejectsInvalidKeys) {
  TempDir dir;
  auto registry = make_file_registry(dir.path() / "registry.reg");
  // Each key has an empty part, or a line feed that would split its bracketed line in the file.
  for (const char* key : {"", "\\Lead", "Trail\\", "Double\\\\Slash", "Line\nBreak"})
    EXPECT_THROW(registry->set_string(key, "n", "d"), Error) << key;
}

TEST(FileRegistry, DamagedFileIsAnErrorAndStaysAsItWas) {
  // Each text breaks one rule of the store's format. The dword value and the deletion line are
  // legal in .reg files on Windows but count as damage here. The last entry gives its length
  // because it starts with a zero byte, which would otherwise end the string at once.
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"no header", "[HKEY_CURRENT_USER\\K]\n@=\"x\"\n"},
      {"other hive", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\K]\n"},
      {"value before key", "Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n"},
      {"dword value",
       "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n"},
      {"unterminated", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"b\n"},
      {"bad escape", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n@=\"\\q\"\n"},
      {"trailing text",
       "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n@=\"a\" b\n"},
      {"open key line", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K\n"},
      {"deletion", "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\K]\n"},
      {"binary junk", std::string("\x00\x01\x02", 3)},
  };
  for (const auto& [what, text] : damaged) {
    TempDir dir;
    const auto file = dir.path() / "registry.reg";
    spit(file, text);
    auto registry = make_file_registry(file);
    try {
      registry->set_string("K", "n", "d");
      ADD_FAILURE() << what << ": accepted";
    } catch (const Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "RegistryFileError") << what;
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // Queries fail as well: a damaged file must not pass for one in which the key is absent.
    EXPECT_THROW(registry->key_exists("K"), Error) << what;
    EXPECT_THROW(registry->delete_tree("K"), Error) << what;
    // Compared after all three failed calls, so neither the write nor the delete may have touched
    // the file.
    EXPECT_EQ(read_file(file), text) << what;
  }
}

TEST(FileRegistry, ReadsWhatAPersonMayWrite) {
  // Combines a byte order mark, CRLF line ends, a comment, a blank line, spaces after a value and
  // the same key twice in different case.
  const auto keys = parse_registry_file(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\K]\r\n"
      "@=\"d\"\r\n"
      "[hkey_current_user\\k]\r\n"
      "\"v\"=\"w\"  \r\n",
      "test");
  // The two sections merge into one key, with the values in file order.
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(keys[0].values.size(), 2u);
  EXPECT_EQ(keys[0].values[0].name, "");
  EXPECT_EQ(keys[0].values[1].data, "w");
  // Empty text is an empty store, although text without the header is otherwise an error.
  EXPECT_TRUE(parse_registry_file("", "empty").empty());
}

TEST(FileRegistry, WriteFailureIsReported) {
  TempDir dir;
  spit(dir.path() / "blocker", "a file where the folder should be");
  // Making the registry does not fail even though its folder cannot exist; the error comes with
  // the first write.
  auto registry = make_file_registry(dir.path() / "blocker" / "registry.reg");
  EXPECT_THROW(registry->set_string("K", "n", "d"), Error);
}

TEST(FileRegistry, DefaultFileFollowsXdgDataHome) {
#ifdef _WIN32
  GTEST_SKIP() << "the file store's default place follows the XDG rules of Linux desktops";
#endif
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  test_support::set_env("HOME", "/home/someone");
  test_support::set_env("XDG_DATA_HOME", "/data/home");
  EXPECT_EQ(default_registry_file(), fs::path("/data/home/korvelin/registry.reg"));
  // An empty or relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share
  // under HOME.
  for (const char* ignored : {"", "relative/dir"}) {
    test_support::set_env("XDG_DATA_HOME", ignored);
    EXPECT_EQ(default_registry_file(),
              fs::path("/home/someone/.local/share/korvelin/registry.reg"));
  }
  test_support::unset_env("XDG_DATA_HOME");
  test_support::unset_env("HOME");
  // With neither variable there is no base folder left, and the result is an error rather than a
  // relative path.
  EXPECT_THROW(default_registry_file(), Error);
}

}  // namespace
}  // namespace korvelin::platform
