/*
 * Runs parse_command_line over a table of argument vectors and compares the outcome: kind and
 * complete error text for a rejected line, action and path for a runnable one. Separate tests
 * cover the optional third path of answer, the exact help and usage texts, and the name shown for
 * the program. Every parser call passes the arguments without the program's own name, which goes
 * in separately and comes back as the prefix of the error. The tests share only constants, so they
 * can run in any order.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvelin::app {
namespace {

using Kind = ParseResult::Kind;

struct Case {
  // Without the program name: an empty vector is the bare call, and it must parse as a run with no
  // action.
  std::vector<std::string> args;
  Kind kind;
  // Compared for Kind::run only, as is filepath; the other rows leave both at nullopt as filler.
  std::optional<std::string> action;
  std::optional<std::string> filepath;
  std::string error;  // the whole message after "korvelin: error: "
};

// The tail of every invalid-choice message. The order of the actions is part of the expected text,
// so a new or reordered action changes this constant and the literals in the help test.
const std::string kChoices =
    "(choose from 'mask', 'unmask', 'report', 'install', 'uninstall', 'answer')";

// The rows fix the order in which problems win. Surplus arguments do not stop the parse, so
// "report a.pdf extra -h" still ends as help, while an invalid action ends it before a later -h is
// seen. Long options may be shortened but not extended: --he is help, --helpme is unrecognized.
TEST(CommandLine, ParsesEveryShapeOfLine) {
  // A leading dash does not settle that something is an option: "-12" and "-rapor son.pdf", which
  // holds a blank, are paths, whereas "-x" is rejected. After "--" even "-h" is a path. The third
  // value of the answer row is not compared here.
  const std::vector<Case> cases = {
      {{}, Kind::run, std::nullopt, std::nullopt, ""},
      {{"mask"}, Kind::run, "mask", std::nullopt, ""},
      {{"report", "C:\\Belgeler\\rapor.pdf"}, Kind::run, "report", "C:\\Belgeler\\rapor.pdf", ""},
      {{"unmask", ""}, Kind::run, "unmask", "", ""},
      {{"install", "/x/y.pdf"}, Kind::run, "install", "/x/y.pdf", ""},
      {{"uninstall"}, Kind::run, "uninstall", std::nullopt, ""},
      {{"answer", "rapor.pdf"}, Kind::run, "answer", "rapor.pdf", ""},
      {{"answer", "rapor.pdf", "yanit.md"}, Kind::run, "answer", "rapor.pdf", ""},
      // values that only look like options
      {{"mask", "-"}, Kind::run, "mask", "-", ""},
      {{"mask", "-12"}, Kind::run, "mask", "-12", ""},
      {{"mask", "-rapor son.pdf"}, Kind::run, "mask", "-rapor son.pdf", ""},
      {{"mask", "--", "-h"}, Kind::run, "mask", "-h", ""},
      {{"--", "report", "--x"}, Kind::run, "report", "--x", ""},
      // help, wherever it stands before an error is met
      {{"-h"}, Kind::help, std::nullopt, std::nullopt, ""},
      {{"--help"}, Kind::help, std::nullopt, std::nullopt, ""},
      {{"--he"}, Kind::help, std::nullopt, std::nullopt, ""},
      {{"report", "a.pdf", "extra", "-h"}, Kind::help, std::nullopt, std::nullopt, ""},
      // rejected lines
      {{"MASK"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument action: invalid choice: 'MASK' " + kChoices},
      {{"/home/ayse/rapor.pdf"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument action: invalid choice: '/home/ayse/rapor.pdf' " + kChoices},
      {{""},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument action: invalid choice: '' " + kChoices},
      {{"Report", "a.pdf"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument action: invalid choice: 'Report' " + kChoices},
      {{"report", "a.pdf", "b.pdf"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "unrecognized arguments: b.pdf"},
      {{"report", "a.pdf", "b", "c"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "unrecognized arguments: b c"},
      {{"--verbose", "report", "a.pdf"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "unrecognized arguments: --verbose"},
      {{"-x"}, Kind::rejected, std::nullopt, std::nullopt, "unrecognized arguments: -x"},
      {{"--helpme"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "unrecognized arguments: --helpme"},
      {{"--help=yes"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument -h/--help: ignored explicit argument 'yes'"},
      {{"-hv"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument -h/--help: ignored explicit argument 'v'"},
      // an invalid action is an error at once, before a later help option
      {{"MASK", "-h"},
       Kind::rejected,
       std::nullopt,
       std::nullopt,
       "argument action: invalid choice: 'MASK' " + kChoices},
  };
  for (const auto& c : cases) {
    // Brackets keep an empty argument visible in a failure message: {"unmask", ""} is shown as
    // "[unmask][]".
    std::string shown;
    for (const auto& a : c.args)
      shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const ParseResult r = parse_command_line(c.args, "korvelin");
    // A wrong kind ends the whole test, not just this row, so the rows after it are not checked
    // until it passes.
    ASSERT_EQ(r.kind, c.kind);
    if (c.kind == Kind::run) {
      EXPECT_EQ(r.line.action, c.action);
      EXPECT_EQ(r.line.filepath, c.filepath);
    }
    if (c.kind == Kind::rejected) {
      // The table leaves out the prefix, which comes from the "korvelin" passed as program name
      // above.
      EXPECT_EQ(r.error, "korvelin: error: " + c.error);
    }
  }
}

// The limit on positionals depends on the action: answer takes two paths and rejects the next
// argument, while the three actions looped over below already reject the second path.
TEST(CommandLine, OnlyAnswerTakesAThirdPath) {
  const ParseResult answer = parse_command_line({"answer", "rapor.pdf", "yanıt.md"}, "korvelin");
  EXPECT_EQ(answer.kind, Kind::run);
  EXPECT_EQ(answer.line.answer_file, "yanıt.md");
  // A missing third path stays nullopt rather than becoming an empty string, so a caller can tell
  // that no answer file was given.
  EXPECT_EQ(parse_command_line({"answer", "rapor.pdf"}, "korvelin").line.answer_file, std::nullopt);
  const ParseResult extra = parse_command_line({"answer", "a.pdf", "b.md", "c"}, "korvelin");
  EXPECT_EQ(extra.kind, Kind::rejected);
  EXPECT_EQ(extra.error, "korvelin: error: unrecognized arguments: c");
  for (const char* action : {"mask", "unmask", "report"}) {
    const ParseResult r = parse_command_line({action, "a.pdf", "b.md"}, "korvelin");
    EXPECT_EQ(r.kind, Kind::rejected) << action;
    EXPECT_EQ(r.error, "korvelin: error: unrecognized arguments: b.md");
  }
}

// Compared byte for byte, so column widths, blank lines and the unwrapped answer_file description
// all count. A change to any argument's description has to be repeated here.
TEST(CommandLine, HelpNamesDescriptionAndEveryArgument) {
  const std::string help = help_text("korvelin");
  EXPECT_EQ(help,
            "usage: korvelin [-h] [{mask,unmask,report,install,uninstall,answer}] [filepath] "
            "[answer_file]\n"
            "\n"
            "Korvelin Context Menu Handler\n"
            "\n"
            "positional arguments:\n"
            "  {mask,unmask,report,install,uninstall,answer}\n"
            "                        Uygulanacak eylem\n"
            "  filepath              PDF dosyasının yolu\n"
            "  answer_file           answer için: yapay zekâ yanıtının dosyası (.txt, .md); "
            "verilmezse pano\n"
            "\n"
            "options:\n"
            "  -h, --help            show this help message and exit\n");
  // The same usage line that opens the help, ending in one line feed and without the blank line
  // that follows it there.
  EXPECT_EQ(usage_text("korvelin"),
            "usage: korvelin [-h] [{mask,unmask,report,install,uninstall,answer}] [filepath] "
            "[answer_file]\n");
}

// Both slash and backslash separate components, on whichever platform the test runs, and an
// extension such as .exe is kept.
TEST(CommandLine, ProgramNameIsTheLastComponent) {
  EXPECT_EQ(program_display_name("/opt/korvelin/bin/korvelin"), "korvelin");
  EXPECT_EQ(program_display_name("C:\\Program Files\\Korvelin\\korvelin.exe"), "korvelin.exe");
  EXPECT_EQ(program_display_name("./korvelin"), "korvelin");
  // With no name to cut, the fixed name stands in, so messages never start with an empty prefix.
  EXPECT_EQ(program_display_name(""), "korvelin");
}

}  // namespace
}  // namespace korvelin::app
