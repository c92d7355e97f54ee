#pragma once
// The program's command line: optional positional arguments `action` (one of
// six words, compared exactly), `filepath` and, for `answer` alone,
// `answer_file`; and a help option.
// Parsing is pure; main prints the texts and picks the exit status.
#include <optional>
#include <string>
#include <vector>

namespace korvelin::app {

struct CommandLine {
  std::optional<std::string> action;
  std::optional<std::string> filepath;
  std::optional<std::string> answer_file = std::nullopt;  // only with the action "answer"
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

struct ParseResult {
  enum class Kind {
    run,       // `line` holds what was given
    help,      // print help_text() on standard output, exit 0
    rejected,  // print usage_text() and the error on standard error, exit 2
  };
  Kind kind = Kind::run;
  CommandLine line;
  std::string error;  // for rejected: "<prog>: error: ..." without line break
};

// `args` excludes the program name; `prog` is the name shown in the texts.
ParseResult parse_command_line(const std::vector<std::string>& args, const std::string& prog);

// "usage: <prog> [-h] [{mask,unmask,report,install,uninstall,answer}] [filepath]
// [answer_file]\n" (one line)
std::string usage_text(const std::string& prog);

// Usage line, description and the arguments with their help texts.
std::string help_text(const std::string& prog);

// The name shown in the texts: the last component of argv[0].
std::string program_display_name(const std::string& argv0);

}  // namespace korvelin::app
