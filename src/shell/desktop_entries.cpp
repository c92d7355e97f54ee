#include "shell/desktop_entries.h"

#include <system_error>

#include "core/error.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace korvelin::shell {
namespace {

struct Action {
  const char* word;
  const char* label;
};

// The same four entries, in the same order, as the Explorer submenu.
constexpr Action kActions[] = {
    {"mask", "AI için hazırla"},
    {"unmask", "Kimlikleri geri yükle"},
    {"answer", "Yapay zekâ yanıtını geri yükle (panodan)"},
    {"report", "Gizlilik raporu al"},
};

const std::filesystem::path kKdeFile =
    std::filesystem::path("kio") / "servicemenus" / "korvelin.desktop";
const std::filesystem::path kNautilusDir =
    std::filesystem::path("nautilus") / "scripts" / "Korvelin";
const std::filesystem::path kNemoDir = std::filesystem::path("nemo") / "actions";

std::string nemo_file_name(const Action& action) {
  return std::string("korvelin-") + action.word + ".nemo_action";
}

// Key files (desktop entries, Nemo actions) take a value to the end of the
// line and give backslash a meaning of its own.
std::string key_file_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string kde_service_menu(const std::string& program) {
  std::string out =
      "[Desktop Entry]\n"
      "Type=Service\n"
      "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
      "MimeType=application/pdf;\n"
      "X-KDE-Submenu=Korvelin\n"
      "Actions=";
  for (const auto& action : kActions)
    out += std::string("korvelin_") + action.word + ";";
  out += "\n";
  for (const auto& action : kActions) {
    out += std::string("\n[Desktop Action korvelin_") + action.word + "]\n";
    out += std::string("Name=") + action.label + "\n";
    out += "Exec=" + desktop_exec_argument(program) + " " + action.word + " %f\n";
  }
  return out;
}

// Nemo has no submenu of its own, so each label says whose entry it is.
// Quote=double makes Nemo put the clicked path in double quotes with its
// special characters escaped before it splits the line into arguments.
std::string nemo_action(const std::string& program, const Action& action) {
  return std::string("[Nemo Action]\n") + "Name=Korvelin: " + action.label + "\n" +
         "Comment=Korvelin\n" + "Exec=" + desktop_exec_argument(program) + " " + action.word +
         " %F\n" + "Selection=s\n" + "Extensions=pdf;\n" + "Quote=double\n";
}

// Nautilus offers scripts on every file and passes the selection as
// arguments, relative to the folder it runs the script in; only PDF files
// are passed on, each with an absolute path, one run at a time.
std::string nautilus_script(const std::string& program, const Action& action) {
  return std::string("#!/bin/sh\n") + "# Korvelin: " + action.label +
         " (written by \"korvelin install\", removed by \"korvelin uninstall\")\n" +
         "program=" + shell_single_quote(program) + "\n" +
         "for file in \"$@\"; do\n"
         "  case $file in\n"
         "    *.[pP][dD][fF]) ;;\n"
         "    *) continue ;;\n"
         "  esac\n"
         "  case $file in\n"
         "    /*) ;;\n"
         "    *) file=$PWD/$file ;;\n"
         "  esac\n"
         "  \"$program\" " +
         action.word + " \"$file\"\n" + "done\n";
}

void write_entry(const std::filesystem::path& file, const DesktopEntry& entry) {
  using std::filesystem::perms;
  perms mode = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
  if (entry.executable)
    mode |= perms::owner_exec | perms::group_exec | perms::others_exec;
  platform::create_parent_folders(file);
  platform::StagedFile staged(file, mode);
  staged.write(entry.content);
  // The launchers run only executable entries: the bits are set as they are,
  // whatever the umask took away when the file was created.
  std::error_code ec;
  std::filesystem::permissions(staged.temp_path(), mode, ec);
  if (ec)
    throw Error(ErrorKind::os_error,
                "cannot write " + platform::utf8_of(file) + ": " + ec.message());
  staged.commit();
}

void remove_entry(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (ec)
    throw Error(ErrorKind::os_error,
                "cannot remove " + platform::utf8_of(file) + ": " + ec.message());
}

}  // namespace

std::string desktop_exec_argument(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return key_file_value(quoted);
}

std::string shell_single_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<DesktopEntry> desktop_entries(const std::filesystem::path& program) {
  const std::string path = platform::utf8_of(program);
  std::vector<DesktopEntry> entries;
  entries.push_back({kKdeFile, kde_service_menu(path), true});
  for (const auto& action : kActions)
    entries.push_back({kNautilusDir / platform::path_from_utf8(action.label),
                       nautilus_script(path, action), true});
  for (const auto& action : kActions)
    entries.push_back({kNemoDir / nemo_file_name(action), nemo_action(path, action), false});
  return entries;
}

void install_desktop_entries(const std::filesystem::path& data_home,
                             const std::filesystem::path& program) {
  for (const auto& entry : desktop_entries(program))
    write_entry(data_home / entry.relative_path, entry);
}

void remove_desktop_entries(const std::filesystem::path& data_home) {
  remove_entry(data_home / kKdeFile);
  for (const auto& action : kActions)
    remove_entry(data_home / kNautilusDir / platform::path_from_utf8(action.label));
  for (const auto& action : kActions)
    remove_entry(data_home / kNemoDir / nemo_file_name(action));
  std::error_code ec;
  const auto folder = data_home / kNautilusDir;
  if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec) && !ec)
    remove_entry(folder);
}

}  // namespace korvelin::shell
