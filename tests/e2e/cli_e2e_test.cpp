/*
 * Runs the built program with different command lines and compares its exit status, standard
 * output and standard error with exact texts. Argument errors are told apart from messages shown
 * as boxes by how standard error begins: a usage text for the first, a line starting with "== "
 * for the second. The last two tests call the layout detection directly instead of starting the
 * program, and the environment variable KORVELIN_PACKAGED_PREFIX decides which of them runs while
 * the other skips.
 */
#include <gtest/gtest.h>

#include "app/layout.h"
#include "support/run_program.h"

namespace korvelin::e2e {
namespace {

// The program names itself by its file name, as the parser's usage shows it.
const std::string kProg = kProgramFile;
// Must stay below kProg: objects at namespace scope in one file are initialised in the order they
// are defined, and this one reads kProg.
const std::string kUsage =
    "usage: " + kProg +
    " [-h] [{mask,unmask,report,install,uninstall,answer}] [filepath] [answer_file]\n";

TEST(Cli, HelpGoesToStandardOutput) {
  for (const char* option : {"-h", "--help"}) {
    const ProgramRun r = run_program({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kUsage +
                         "\n"
                         "Korvelin Context Menu Handler\n"
                         "\n"
                         "positional arguments:\n"
                         "  {mask,unmask,report,install,uninstall,answer}\n"
                         "                        Uygulanacak eylem\n"
                         "  filepath              PDF dosyasının yolu\n"
                         "  answer_file           answer için: yapay zekâ yanıtının dosyası (.txt, "
                         ".md); verilmezse pano\n"
                         "\n"
                         "options:\n"
                         "  -h, --help            show this help message and exit\n");
  }
}

TEST(Cli, RejectedLinesEndWithStatusTwoAndNoWindow) {
  // An entry needs at least one argument, because the trace below calls front(); the empty string
  // counts as one, a line with no arguments would not.
  const std::vector<std::vector<std::string>> lines = {
      {"MASK", "/tmp/rapor.pdf"},
      {"/tmp/rapor.pdf"},
      {"report", "/tmp/rapor.pdf", "fazla"},
      {"--sessiz"},
      {""},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.front());
    const ProgramRun r = run_program(line);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(r.err.starts_with(kUsage + kProg + ": error: ")) << r.err;
    // A box would follow the usage text on a line of its own, hence the leading line feed in the
    // search.
    EXPECT_EQ(r.err.find("\n== "), std::string::npos) << "no box";
    EXPECT_TRUE(r.err.ends_with("\n"));
  }
  // The loop checks only the common prefix of the message; these two runs check that the reason
  // names the offending argument.
  EXPECT_NE(run_program({"MASK"}).err.find("invalid choice: 'MASK'"), std::string::npos);
  EXPECT_NE(run_program({"report", "a.pdf", "fazla"}).err.find("unrecognized arguments: fazla"),
            std::string::npos);
}

// Without a usable command the setup chooser answers, and nothing else runs.
TEST(Cli, DocumentActionsWithoutAPathOpenTheSetupChooser) {
  // The run without arguments is the reference: the lines below must give the same output byte for
  // byte, whether the path is absent or an empty string.
  const ProgramRun bare = run_program({});
  EXPECT_EQ(bare.status, 0);
  EXPECT_TRUE(bare.err.starts_with("== setup: Korvelin Kurulumu\n")) << bare.err;
  for (const auto& line : std::vector<std::vector<std::string>>{
           {"mask"}, {"unmask"}, {"report"}, {"mask", ""}, {"report", ""}}) {
    SCOPED_TRACE(line.front());
    const ProgramRun r = run_program(line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, bare.out);
    EXPECT_EQ(r.err, bare.err);
  }
}

// A display that cannot be opened is no display: the console answers.
TEST(Cli, UnreachableDisplayFallsBackToTheConsole) {
  const std::string fixture = std::string(KORVELIN_SOURCE_DIR) + "/tests/fixtures/metadata/yok.pdf";
  const ProgramRun r = run_program({"report", fixture}, {"DISPLAY=:97", "WAYLAND_DISPLAY=wl-97"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.starts_with("== warning: Gizlilik Raporu\n")) << r.err;
}

// Only in the packaged run: the installed tree and how the program sees it.
TEST(Cli, InstalledTreeIsThePackagedLayout) {
  const char* prefix = std::getenv("KORVELIN_PACKAGED_PREFIX");
  // The skip returns from the test, so the path below is not built from a null pointer.
  if (prefix == nullptr)
    GTEST_SKIP() << "development layout run";
  const std::filesystem::path root = prefix;
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "bin" / kProgramFile));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "share" / "korvelin" / "app_icon.ico"));
  const app::Layout layout = app::detect_layout(root / "bin" / kProgramFile);
  EXPECT_TRUE(layout.packaged);
  EXPECT_EQ(layout.resource_dir, root / "share" / "korvelin");
  EXPECT_EQ(app::find_icon(layout), root / "share" / "korvelin" / "app_icon.ico");
}

TEST(Cli, BuildTreeIsTheDevelopmentLayout) {
  if (std::getenv("KORVELIN_PACKAGED_PREFIX") != nullptr)
    GTEST_SKIP() << "packaged layout run";
  const std::filesystem::path build = KORVELIN_BINARY_DIR;
  const app::Layout layout = app::detect_layout(build / "korvelin");
  EXPECT_FALSE(layout.packaged);
  // In the build tree the resources sit beside the program, so the resource folder is the build
  // folder itself, not share/korvelin.
  EXPECT_EQ(layout.resource_dir, build);
  EXPECT_EQ(app::find_icon(layout), build / "app_icon.ico");
}

}  // namespace
}  // namespace korvelin::e2e
