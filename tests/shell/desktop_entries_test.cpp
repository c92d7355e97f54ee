/*
 * Checks the files that put the four actions into KDE, Nemo and Nautilus, from writing them to
 * removing them again. Installed writes a whole set for a program whose folder name is full of
 * special characters. The key files are read back through GLib, so the tests compare the arguments
 * a launcher would get rather than raw text, and the Nautilus scripts are really run, against a
 * stub. The last test pins the two quoting functions on their own.
 */
#include "shell/desktop_entries.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/shell_fakes.h"

namespace korvelin::shell {
namespace {

using test_support::read_file;
using test_support::TempDir;
namespace fs = std::filesystem;

// Folder and file names with everything a shell or a launcher could take
// for syntax.
const std::string kAwkward = "we'ird \"dir\" $HOME `x` \\ 100% %f; |&";

// The arguments a key-file Exec line gives, split the way GLib's launcher
// and Nemo split it, with %% read as a literal percent sign.
std::vector<std::string> exec_argv(const fs::path& file, const std::string& group) {
  GKeyFile* keys = g_key_file_new();
  GError* error = nullptr;
  EXPECT_TRUE(g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, &error))
      << (error ? error->message : "");
  // Three layers come off in turn: GLib undoes the key-file escapes here, g_shell_parse_argv the
  // quotes, and the loop the doubled percent signs. "50%% \\$x" in the file becomes "50%% \$x",
  // then 50%% $x, then 50% $x.
  gchar* exec = g_key_file_get_string(keys, group.c_str(), "Exec", nullptr);
  std::vector<std::string> out;
  gchar** argv = nullptr;
  if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
    for (gchar** a = argv; *a; ++a) {
      std::string arg = *a;
      // ++at steps past the sign just written, so %%%% becomes %% and not a single %. A lone %f is
      // left as it is.
      for (std::size_t at = 0; (at = arg.find("%%", at)) != std::string::npos; ++at)
        arg.replace(at, 2, "%");
      out.push_back(arg);
    }
  }
  g_strfreev(argv);
  g_free(exec);
  g_key_file_free(keys);
  if (error)
    g_error_free(error);
  return out;
}

std::string group_value(const fs::path& file, const std::string& group, const std::string& key) {
  GKeyFile* keys = g_key_file_new();
  g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr);
  gchar* value = g_key_file_get_string(keys, group.c_str(), key.c_str(), nullptr);
  std::string out = value ? value : "<missing>";
  g_free(value);
  g_key_file_free(keys);
  return out;
}

bool is_executable(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

struct Installed {
  TempDir dir;
  fs::path data = dir.path() / "data";
  // The path is just text at this point: nothing creates the program, so a test that runs it has
  // to put a file there.
  fs::path program = dir.path() / kAwkward / "korvelin";
  Installed() { install_desktop_entries(data, program); }
};

TEST(DesktopEntries, KdeServiceMenuOffersTheSubmenuOnPdfFiles) {
  Installed i;
  const auto file = i.data / "kio" / "servicemenus" / "korvelin.desktop";
  EXPECT_TRUE(is_executable(file));  // KDE ignores local service menus that are not
  EXPECT_EQ(group_value(file, "Desktop Entry", "MimeType"), "application/pdf;");
  EXPECT_EQ(group_value(file, "Desktop Entry", "X-KDE-Submenu"), "Korvelin");
  EXPECT_EQ(group_value(file, "Desktop Entry", "Actions"),
            "korvelin_mask;korvelin_unmask;korvelin_answer;korvelin_report;");
  const std::vector<std::pair<std::string, std::string>> actions = {
      {"mask", "AI için hazırla"},
      {"unmask", "Kimlikleri geri yükle"},
      {"answer", "Yapay zekâ yanıtını geri yükle (panodan)"},
      {"report", "Gizlilik raporu al"}};
  for (const auto& [word, label] : actions) {
    const std::string group = "Desktop Action korvelin_" + word;
    EXPECT_EQ(group_value(file, group, "Name"), label);
    EXPECT_THAT(exec_argv(file, group), ::testing::ElementsAre(i.program.string(), word, "%f"));
  }
}

TEST(DesktopEntries, NemoActionsStartTheProgramWithTheWordAndTheFile) {
  Installed i;
  for (const std::string word : {"mask", "unmask", "answer", "report"}) {
    const auto file = i.data / "nemo" / "actions" / ("korvelin-" + word + ".nemo_action");
    EXPECT_THAT(exec_argv(file, "Nemo Action"),
                ::testing::ElementsAre(i.program.string(), word, "%F"));
    EXPECT_EQ(group_value(file, "Nemo Action", "Selection"), "s");
    EXPECT_EQ(group_value(file, "Nemo Action", "Extensions"), "pdf;");
    EXPECT_EQ(group_value(file, "Nemo Action", "Quote"), "double");
  }
  EXPECT_EQ(group_value(i.data / "nemo" / "actions" / "korvelin-unmask.nemo_action", "Nemo Action",
                        "Name"),
            "Korvelin: Kimlikleri geri yükle");
}

// Runs a Nautilus script the way Nautilus does: in the shown folder, with
// the selected names as arguments. The program is a stand-in that writes
// its arguments to a file, one per NUL.
TEST(DesktopEntries, NautilusScriptsPassFileNamesAsDataOnly) {
  Installed i;
  const auto scripts = i.data / "nautilus" / "scripts" / "Korvelin";
  const auto log = i.dir.path() / "arguments";
  fs::create_directories(i.program.parent_path());
  {
    std::ofstream stub(i.program);
    // Appends, because a script starts the program once per file; removing the log before each
    // script keeps the runs apart.
    stub << "#!/bin/sh\nprintf '%s\\0' \"$@\" >> '" << log.string() << "'\n";
  }
  fs::permissions(i.program, fs::perms::owner_all);
  const auto folder = i.dir.path() / "shown folder";
  fs::create_directories(folder);
  // If a script evaluated the name, the substitutions would leave pwned or pwned2 in the shown
  // folder. The upper-case PDF also has to count as an extension.
  const std::string hostile = "a'b \"c\" $(touch pwned) `touch pwned2`; x.PDF";

  for (const auto& [label, word] : std::vector<std::pair<std::string, std::string>>{
           {"AI için hazırla", "mask"},
           {"Kimlikleri geri yükle", "unmask"},
           {"Yapay zekâ yanıtını geri yükle (panodan)", "answer"},
           {"Gizlilik raporu al", "report"}}) {
    const auto script = scripts / label;
    ASSERT_TRUE(is_executable(script)) << label;
    fs::remove(log);
    pid_t pid = fork();
    if (pid == 0) {
      // The child leaves through _exit and never returns into the test, so its copy of the
      // temporary folder object is not destroyed and exit handlers do not run twice.
      if (::chdir(folder.c_str()) != 0)
        _exit(127);
      ::execl(script.c_str(), script.c_str(), hostile.c_str(), "notes.txt", "-x.pdf", "/abs/y.pdf",
              static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label;
    // One run per PDF: for mask the log reads mask, the full path of the hostile name, mask, the
    // full path of -x.pdf, mask, /abs/y.pdf. notes.txt is dropped, and the added folder keeps
    // -x.pdf from looking like an option. The separators are chars because the literal "\0" would
    // append nothing.
    const std::string expected = word + '\0' + (folder / hostile).string() + '\0' + word + '\0' +
                                 (folder / "-x.pdf").string() + '\0' + word + '\0' + "/abs/y.pdf" +
                                 '\0';
    EXPECT_EQ(read_file(log), expected) << label;
  }
  EXPECT_FALSE(fs::exists(folder / "pwned"));
  EXPECT_FALSE(fs::exists(folder / "pwned2"));
}

TEST(DesktopEntries, RemovalTakesOnlyOurEntriesAndToleratesMissingOnes) {
  Installed i;
  // Other entries lie beside ours: this script next to the Korvelin folder, which goes as a whole,
  // and the action in the very folder that holds ours.
  const auto own_script = i.data / "nautilus" / "scripts" / "Other script";
  { std::ofstream(own_script) << "#!/bin/sh\n"; }
  const auto foreign_action = i.data / "nemo" / "actions" / "other.nemo_action";
  { std::ofstream(foreign_action) << "[Nemo Action]\n"; }

  remove_desktop_entries(i.data);
  for (const auto& entry : desktop_entries(i.program))
    EXPECT_FALSE(fs::exists(i.data / entry.relative_path)) << entry.relative_path;
  EXPECT_FALSE(fs::exists(i.data / "nautilus" / "scripts" / "Korvelin"));
  EXPECT_TRUE(fs::exists(own_script));
  EXPECT_TRUE(fs::exists(foreign_action));

  remove_desktop_entries(i.data);  // nothing left to remove
  remove_desktop_entries(i.dir.path() / "never written");
}

TEST(DesktopEntries, WritingOverAnEarlierSetReplacesIt) {
  Installed i;
  const auto other = i.dir.path() / "other" / "korvelin";
  install_desktop_entries(i.data, other);
  const auto file = i.data / "kio" / "servicemenus" / "korvelin.desktop";
  EXPECT_THAT(exec_argv(file, "Desktop Action korvelin_mask"),
              ::testing::ElementsAre(other.string(), "mask", "%f"));
  for (const auto& entry : fs::recursive_directory_iterator(i.data))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(DesktopEntries, QuotingHelpers) {
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
  // it again. An empty string keeps its quotes, or the argument would vanish.
  EXPECT_EQ(shell_single_quote("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_single_quote(""), "''");
  // Desktop quoting first, key-file escaping second: a backslash doubles twice.
  EXPECT_EQ(desktop_exec_argument("a\\b"), "\"a\\\\\\\\b\"");
  // $ first becomes \$ and then \\$, while % is doubled once, as the second step has no backslash
  // to touch there.
  EXPECT_EQ(desktop_exec_argument("50% $x `y` \"z\""), "\"50%% \\\\$x \\\\`y\\\\` \\\\\"z\\\\\"\"");
  // The line break becomes the two characters \n, since a key-file value must stay on one line.
  EXPECT_EQ(desktop_exec_argument("line\nbreak"), "\"line\\nbreak\"");
}

}  // namespace
}  // namespace korvelin::shell
