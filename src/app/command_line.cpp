/*
 * Turns the argument list into a ParseResult and builds the usage, help and error texts.
 * parse_command_line walks the arguments once: looks_like_option separates options from
 * positionals, match_option sorts the options, and the positionals fill action, filepath and
 * answer_file in that order. A help option or a bad action ends the walk at once, while
 * unrecognized arguments are gathered and rejected after it.
 */
#include "app/command_line.h"

#include <array>
#include <cctype>
#include <string_view>

namespace korvelin::app {

namespace {

// Source of the accepted words, of the usage line and of the list in the invalid-choice error; the
// order here is the order shown.
constexpr std::array<std::string_view, 6> kActions = {"mask",    "unmask",    "report",
                                                      "install", "uninstall", "answer"};
// The one action that takes a second path: the AI tool's answer.
constexpr std::string_view kAnswerAction = "answer";
constexpr std::string_view kDescription = "Korvelin Context Menu Handler";
constexpr std::string_view kActionHelp = "Uygulanacak eylem";
constexpr std::string_view kFilepathHelp = "PDF dosyasının yolu";
constexpr std::string_view kAnswerFileHelp =
    "answer için: yapay zekâ yanıtının dosyası (.txt, .md); verilmezse pano";

std::string choices() {
  std::string out = "{";
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    if (i > 0)
      out += ',';
    out += kActions[i];
  }
  return out + "}";
}

bool is_action(std::string_view word) {
  for (auto action : kActions) {
    if (word == action)
      return true;
  }
  return false;
}

// "-5" and "-.5" are values, not options (the conventional reading when no
// option looks like a number).
bool looks_like_negative_number(std::string_view arg) {
  // Starts past the first character, which looks_like_option has already found to be '-'.
  std::size_t i = 1;
  while (i < arg.size() && std::isdigit(static_cast<unsigned char>(arg[i])))
    ++i;
  // Nothing but digits: "-5" ends with i = 2 and passes, a bare "-" would end with i = 1 and fail.
  if (i == arg.size())
    return i > 1;
  if (arg[i] != '.')
    return false;
  const std::size_t digits_from = ++i;
  while (i < arg.size() && std::isdigit(static_cast<unsigned char>(arg[i])))
    ++i;
  // At least one digit must follow the point: "-.5" gives digits_from 2 and i 3, while "-5." gives
  // 3 and 3 and so is no number.
  return i == arg.size() && i > digits_from;
}

// An argument is taken for an option when it starts with '-' and is not a
// lone "-", a negative number, or a text holding a blank (a file name).
bool looks_like_option(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-')
    return false;
  if (looks_like_negative_number(arg))
    return false;
  return arg.find(' ') == std::string_view::npos;
}

enum class OptionMatch { help, help_with_value, unknown };

// "-h", "--help" and any unambiguous prefix of "--help" of at least "--h".
OptionMatch match_option(std::string_view arg) {
  if (arg == "-h")
    return OptionMatch::help;
  // The exact "-h" is already handled, so something is attached here, as in "-hx" or "-h=x".
  // "--help" does not match, since its second character is '-'.
  if (arg.size() > 2 && arg.substr(0, 2) == "-h")
    return OptionMatch::help_with_value;
  if (arg.substr(0, 2) != "--")
    return OptionMatch::unknown;
  const auto eq = arg.find('=');
  const std::string_view name = arg.substr(0, eq);
  constexpr std::string_view kHelp = "--help";
  // The name must be a leading part of "--help": "--he" is compared with "--he" and matches,
  // "--helpx" with the whole of "--help" and does not. The minimum of three keeps "--=x", whose
  // name is just "--", from counting as help.
  if (name.size() < 3 || kHelp.substr(0, name.size()) != name)
    return OptionMatch::unknown;
  return eq == std::string_view::npos ? OptionMatch::help : OptionMatch::help_with_value;
}

std::string quoted(std::string_view word) {
  return "'" + std::string(word) + "'";
}

}  // namespace

std::string program_display_name(const std::string& argv0) {
  const auto cut = argv0.find_last_of("/\\");
  std::string name = cut == std::string::npos ? argv0 : argv0.substr(cut + 1);
  // A path that ends in a separator leaves an empty name, which the fixed one replaces.
  return name.empty() ? "korvelin" : name;
}

std::string usage_text(const std::string& prog) {
  return "usage: " + prog + " [-h] [" + choices() + "] [filepath] [answer_file]\n";
}

std::string help_text(const std::string& prog) {
  constexpr std::size_t kColumn = 24;
  auto row = [](std::string_view name, std::string_view help) {
    std::string line = "  " + std::string(name);
    // A name needs two blanks before the help column: "  filepath" is 10 long and gets 14 blanks.
    // The list of actions is 47 long with its indent, so its help text moves to the next line, at
    // the same column.
    if (line.size() + 2 <= kColumn) {
      line.append(kColumn - line.size(), ' ');
    } else {
      line += '\n';
      line.append(kColumn, ' ');
    }
    return line + std::string(help) + "\n";
  };
  std::string text = usage_text(prog);
  text += "\n" + std::string(kDescription) + "\n\n";
  text += "positional arguments:\n";
  text += row(choices(), kActionHelp);
  text += row("filepath", kFilepathHelp);
  text += row("answer_file", kAnswerFileHelp);
  text += "\noptions:\n";
  text += row("-h, --help", "show this help message and exit");
  return text;
}

ParseResult parse_command_line(const std::vector<std::string>& args, const std::string& prog) {
  ParseResult result;
  // Fills the shared result and returns a copy of it. Positionals stored before the error stay in
  // line, so a caller must look at kind first.
  auto reject = [&](const std::string& message) {
    result.kind = ParseResult::Kind::rejected;
    result.error = prog + ": error: " + message;
    return result;
  };

  std::vector<std::string> unrecognized;
  bool options_ended = false;
  std::size_t positionals = 0;
  for (const auto& arg : args) {
    // Only the first "--" is dropped. After it "-h" is a plain positional, and so is a second
    // "--".
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && looks_like_option(arg)) {
      switch (match_option(arg)) {
        case OptionMatch::help:
          result.kind = ParseResult::Kind::help;
          return result;
        case OptionMatch::help_with_value:
          // The value shown starts after the first '=' or, without one, after "-h": "--help=abc"
          // gives 'abc' and "-hx" gives 'x'.
          return reject(
              "argument -h/--help: ignored explicit argument " +
              quoted(arg.substr(arg.find('=') != std::string::npos ? arg.find('=') + 1 : 2)));
        case OptionMatch::unknown:
          unrecognized.push_back(arg);
          // Goes on with the next argument of the outer loop, so an unknown option does not use up
          // a positional place.
          continue;
      }
    }
    if (positionals == 0) {
      if (!is_action(arg)) {
        std::string allowed;
        for (auto action : kActions) {
          if (!allowed.empty())
            allowed += ", ";
          allowed += quoted(action);
        }
        return reject("argument action: invalid choice: " + quoted(arg) + " (choose from " +
                      allowed + ")");
      }
      result.line.action = arg;
    } else if (positionals == 1) {
      // An empty path is stored as given; choose_operation later treats it like an absent one.
      result.line.filepath = arg;
    } else if (positionals == 2 && result.line.action == kAnswerAction) {
      result.line.answer_file = arg;
    } else {
      // Takes a third positional of any action but "answer", and a fourth of any action: "mask
      // a.pdf b.txt" reports b.txt.
      unrecognized.push_back(arg);
    }
    ++positionals;
  }
  // Reported only now, so a help option or an invalid action anywhere in the walk takes precedence
  // over unknown arguments before it.
  if (!unrecognized.empty()) {
    std::string list;
    for (const auto& arg : unrecognized) {
      if (!list.empty())
        list += ' ';
      list += arg;
    }
    return reject("unrecognized arguments: " + list);
  }
  return result;
}

}  // namespace korvelin::app
