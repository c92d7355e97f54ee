// Runs the built program's `install` and `uninstall` with HOME and
// XDG_DATA_HOME in a temporary folder and no display, and reads back what
// they leave there.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/shell_fakes.h"

namespace korvelin {
namespace {

using test_support::expected_layout;
using test_support::Row;
using test_support::rows_in_file;
using test_support::TempDir;
namespace fs = std::filesystem;

const fs::path kProgram = fs::path(KORVELIN_BINARY_DIR) / "korvelin";
const std::string K = test_support::kMenuKey;

// What one run left behind. A status of -1 means that the program did not end by exiting, for
// example because a signal killed it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads until end of file, which comes only once no process holds the write end open. Takes over
// `fd` and closes it.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

// Starts `program` (as argv[0]) with `args` and exactly the environment
// given; standard error goes to a file so neither pipe can fill up.
Outcome run(const fs::path& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const fs::path& scratch) {
  int out[2];
  if (::pipe(out) != 0)
    throw std::runtime_error("pipe");
  const auto err_file = scratch / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Truncated on opening, so the text of an earlier run in the same scratch folder cannot mix with
  // this one.
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // argv and envp hold bare pointers into these strings, so both string vectors must be complete
  // before the pointers are taken and must stay unchanged until the spawn.
  std::vector<std::string> argv_text = {program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = env;
  for (auto& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  // posix_spawn takes the program as a path and does not search PATH; it returns an error number,
  // with 0 for success.
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The parent's copy of the write end has to be closed before drain, or the read there would wait
  // for ever on a pipe that the parent itself keeps open.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Outcome result;
  if (spawned != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start " + program.string());
  }
  // Drain first, wait second: a child that fills the pipe blocks until someone reads, so waiting
  // first could hang both.
  result.out = drain(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  std::stringstream s;
  s << in.rdbuf();
  result.err = s.str();
  // The scratch folder lies below the folder that the tests list with files_below, where a
  // leftover file would show up.
  fs::remove(err_file);
  return result;
}

// Paths of everything below `dir` but the folders, so an empty folder left behind does not show.
// lexically_relative works on the text alone and keeps a symbolic link's own name. The order of
// iteration is unspecified, hence the sort; it goes by bytes, which puts "Program Files/..."
// before "data/...".
std::vector<std::string> files_below(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (!entry.is_directory())
      files.push_back(entry.path().lexically_relative(dir).string());
  std::sort(files.begin(), files.end());
  return files;
}

// Gives a test its own home, data and scratch folders. The members are initialised in the order
// written, so `dir` must come first and `data` before `store`. SetUp does not create `data`: the
// program has to make it.
class InstallE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    fs::create_directories(home);
    fs::create_directories(scratch);
  }
  // Names no display, and puts the data folder outside HOME so that a test can tell whether
  // anything was written to HOME.
  std::vector<std::string> env() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()};
  }

  TempDir dir;
  fs::path home = dir.path() / "home";
  fs::path data = dir.path() / "data";
  fs::path scratch = dir.path() / "scratch";
  fs::path store = data / "korvelin" / "registry.reg";
};

TEST_F(InstallE2e, InstallThenUninstallRoundTripsStoreAndDesktopEntries) {
  // Started through a path with spaces: the entries quote it.
  const auto link = dir.path() / "Program Files" / "kor velin";
  fs::create_directories(link.parent_path());
  fs::create_symlink(kProgram, link);

  const Outcome install = run(link, {"install"}, env(), scratch);
  EXPECT_EQ(install.status, 0) << install.err;
  EXPECT_EQ(install.out, "Kurulum Basarili: Registry kayitlari olusturuldu.\n");
  // The rows must name the link the program was started through, not the file it points to.
  EXPECT_EQ(rows_in_file(store), expected_layout(link.string()));
  EXPECT_THAT(files_below(dir.path()),
              ::testing::ElementsAre(
                  "Program Files/kor velin", "data/kio/servicemenus/korvelin.desktop",
                  "data/korvelin/registry.reg", "data/nautilus/scripts/Korvelin/AI için hazırla",
                  "data/nautilus/scripts/Korvelin/Gizlilik raporu al",
                  "data/nautilus/scripts/Korvelin/Kimlikleri geri yükle",
                  "data/nautilus/scripts/Korvelin/Yapay zekâ yanıtını geri yükle (panodan)",
                  "data/nemo/actions/korvelin-answer.nemo_action",
                  "data/nemo/actions/korvelin-mask.nemo_action",
                  "data/nemo/actions/korvelin-report.nemo_action",
                  "data/nemo/actions/korvelin-unmask.nemo_action"));

  // A second install, here with a path it has no use for, must leave the same rows and not add to
  // them.
  const Outcome again = run(link, {"install", "ignored.pdf"}, env(), scratch);
  EXPECT_EQ(again.out, "Kurulum Basarili: Registry kayitlari olusturuldu.\n");
  EXPECT_EQ(rows_in_file(store), expected_layout(link.string()));

  const Outcome uninstall = run(link, {"uninstall"}, env(), scratch);
  EXPECT_EQ(uninstall.status, 0) << uninstall.err;
  EXPECT_EQ(uninstall.out, "Kaldirildi: Registry kayitlari silindi.\n");
  // Uninstall empties the store but keeps its file, which is why registry.reg is still in the
  // listing below.
  EXPECT_TRUE(rows_in_file(store).empty());
  EXPECT_THAT(files_below(dir.path()),
              ::testing::ElementsAre("Program Files/kor velin", "data/korvelin/registry.reg"));
  EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(InstallE2e, UninstallWithNothingInstalledSucceeds) {
  const Outcome uninstall = run(kProgram, {"uninstall"}, env(), scratch);
  EXPECT_EQ(uninstall.status, 0);
  EXPECT_EQ(uninstall.out, "Kaldirildi: Registry kayitlari silindi.\n");
}

TEST_F(InstallE2e, WithoutXdgDataHomeTheStoreLivesUnderHome) {
  // The environment is spelled out because run passes on exactly what it gets, and env() would set
  // XDG_DATA_HOME.
  const Outcome install =
      run(kProgram, {"install"}, {"PATH=/usr/bin:/bin", "HOME=" + home.string()}, scratch);
  EXPECT_EQ(install.out, "Kurulum Basarili: Registry kayitlari olusturuldu.\n");
  EXPECT_EQ(rows_in_file(home / ".local" / "share" / "korvelin" / "registry.reg"),
            expected_layout(kProgram.string()));
  EXPECT_TRUE(fs::exists(home / ".local" / "share" / "kio" / "servicemenus" / "korvelin.desktop"));
}

TEST_F(InstallE2e, DamagedStoreIsReportedAndKept) {
  // An output stream does not create missing folders, so the store's folder is made by hand.
  fs::create_directories(store.parent_path());
  { std::ofstream(store) << "[HKEY_CURRENT_USER\\x]\n"; }
  const Outcome install = run(kProgram, {"install"}, env(), scratch);
  // The failure is told on standard output only; the exit status is 0 all the same.
  EXPECT_EQ(install.status, 0);
  EXPECT_THAT(install.out, ::testing::StartsWith("Hata: Kurulum sirasinda hata olustu: " +
                                                 store.string() + ":1: damaged registry file"));
  EXPECT_THAT(install.out, ::testing::EndsWith("\n"));
  std::ifstream in(store);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[HKEY_CURRENT_USER\\x]");
  // No menu entry may be written when the store could not be read.
  EXPECT_FALSE(fs::exists(data / "kio"));

  // The store is still damaged, since install kept it, so uninstall must report an error too.
  const Outcome uninstall = run(kProgram, {"uninstall"}, env(), scratch);
  EXPECT_THAT(uninstall.out, ::testing::StartsWith("Hata: Kaldirma sirasinda hata olustu: "));
}

}  // namespace
}  // namespace korvelin
