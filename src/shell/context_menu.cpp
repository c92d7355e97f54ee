#include "shell/context_menu.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <system_error>

#include "core/error.h"
#include "core/failure.h"
#include "platform/utf8_path.h"

#ifndef _WIN32
#include "shell/desktop_entries.h"
#endif

namespace korvelin::shell {
namespace {

struct MenuEntry {
  const char* subkey;
  const char* text;
  const char* action;
};

// Explorer orders the entries by their key names. The answer entry came
// later; "cmd2a" sorts between cmd2 and cmd3, so it stands after the unmask
// entry while every older key keeps its name and meaning.
constexpr MenuEntry kEntries[] = {
    {"cmd1", "AI için hazırla", "mask"},
    {"cmd2", "Kimlikleri geri yükle", "unmask"},
    {"cmd2a", "Yapay zekâ yanıtını geri yükle (panodan)", "answer"},
    {"cmd3", "Gizlilik raporu al", "report"},
};

// The message of the failure being handled and of every failure nested in
// it, outermost first, so the user sees both what was being done and what
// the OS said. Call only inside a handler.
std::string describe_current_failure() {
  return summarize(failure_chain(std::current_exception())).message;
}

void write_layout(platform::Registry& registry, const std::filesystem::path& program) {
  const std::string key = kMenuKey;
  const std::string path = platform::utf8_of(program);
  registry.set_string(key, "MUIVerb", "Korvelin");
  registry.set_string(key, "SubCommands", "");
  registry.set_string(key, "Icon", path);
  for (const auto& entry : kEntries) {
    const std::string sub = key + "\\shell\\" + entry.subkey;
    registry.set_string(sub, "", entry.text);
    registry.set_string(sub, "Icon", path);
    registry.set_string(sub + "\\command", "", "\"" + path + "\" " + entry.action + " \"%1\"");
  }
  const auto uninstaller = program.parent_path() / "unins000.exe";
  std::error_code ec;
  if (std::filesystem::exists(uninstaller, ec)) {
    const std::string sub = key + "\\shell\\cmd4";
    registry.set_string(sub, "", "Programı kaldır");
    registry.set_string(sub, "Icon", platform::utf8_of(uninstaller));
    registry.set_string(sub + "\\command", "", "\"" + platform::utf8_of(uninstaller) + "\"");
  }
}

void report_install_success(bool show_gui, ui::Ui& ui) {
  if (show_gui) {
    ui.info("Kurulum Başarılı",
            "Korvelin menüsü PDF dosyaları için başarıyla eklendi!\n"
            "Artık bir PDF dosyasına sağ tıklayabilirsiniz.");
  } else {
    std::cout << "Kurulum Basarili: Registry kayitlari olusturuldu." << std::endl;
  }
}

void report_install_failure(bool show_gui, ui::Ui& ui) {
  const std::string description = describe_current_failure();
  std::cout << (show_gui ? "" : "Hata: Kurulum sirasinda hata olustu: ") << description
            << std::endl;
  if (show_gui)
    ui.error("Hata", "Kurulum sırasında hata oluştu: " + description);
}

void report_removal_success(bool show_gui, ui::Ui& ui) {
  if (show_gui) {
    ui.info("Kaldırıldı", "Korvelin sağ tık menüsü başarıyla silindi.");
  } else {
    std::cout << "Kaldirildi: Registry kayitlari silindi." << std::endl;
  }
}

void report_removal_failure(bool show_gui, ui::Ui& ui) {
  const std::string description = describe_current_failure();
  std::cout << (show_gui ? "" : "Hata: Kaldirma sirasinda hata olustu: ") << description
            << std::endl;
  if (show_gui)
    ui.error("Hata", "Kaldırma sırasında hata oluştu: " + description);
}

std::optional<std::filesystem::path> default_desktop_data_home() {
#ifdef _WIN32
  return std::nullopt;
#else
  return platform::user_data_home();
#endif
}

// Runs `operation` on the system's own store; a store that cannot be
// opened is reported like any other failure of the operation.
template <typename Operation, typename Failure>
void on_system_target(bool show_gui, ui::Ui& ui, Operation operation, Failure failure) {
  std::unique_ptr<platform::Registry> registry;
  std::optional<std::filesystem::path> data_home;
  try {
    registry = platform::make_registry();
    data_home = default_desktop_data_home();
  } catch (const std::exception&) {
    failure(show_gui, ui);
    return;
  }
  operation(Target{*registry, data_home});
}

}  // namespace

std::filesystem::path registered_program_path(const std::string& program) {
  const auto given = platform::path_from_utf8(program);
  std::error_code ec;
  auto absolute = std::filesystem::absolute(given, ec);
  if (ec)
    absolute = given;
  absolute = absolute.lexically_normal();
  if (given.has_parent_path() || std::filesystem::is_regular_file(absolute, ec))
    return absolute;
  const char* search = std::getenv("PATH");
#ifdef _WIN32
  const char separator = ';';
#else
  const char separator = ':';
#endif
  std::string dirs = search ? search : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(separator, start);
    if (end == std::string::npos)
      end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty())
      continue;
    auto candidate = platform::path_from_utf8(dir) / given;
    if (std::filesystem::is_regular_file(candidate, ec)) {
      auto found = std::filesystem::absolute(candidate, ec);
      return (ec ? candidate : found).lexically_normal();
    }
  }
  return absolute;
}

void install_context_menu(bool show_gui, ui::Ui& ui, const std::string& program,
                          const Target& target) {
  try {
    const auto path = registered_program_path(program);
    write_layout(target.registry, path);
#ifndef _WIN32
    if (target.desktop_data_home)
      install_desktop_entries(*target.desktop_data_home, path);
#endif
    // Saying so is part of the installation: a success box that cannot be
    // shown is reported as its failure.
    report_install_success(show_gui, ui);
  } catch (const std::exception&) {
    report_install_failure(show_gui, ui);
  }
}

void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string& /*program*/,
                            const Target& target) {
  try {
    target.registry.delete_tree(kMenuKey);
#ifndef _WIN32
    if (target.desktop_data_home)
      remove_desktop_entries(*target.desktop_data_home);
#endif
    // Deleting a key that is not there succeeds, so the key is looked for
    // afterwards: a submenu that is still there was not removed, whatever
    // the reason.
    if (target.registry.key_exists(kMenuKey))
      throw Error(ErrorKind::registry,
                  std::string("the key HKEY_CURRENT_USER\\") + kMenuKey + " is still there");
  } catch (const std::exception&) {
    report_removal_failure(show_gui, ui);
    return;
  }
  report_removal_success(show_gui, ui);
}

void install_context_menu(bool show_gui, ui::Ui& ui, const std::string& program) {
  on_system_target(
      show_gui, ui,
      [&](const Target& target) { install_context_menu(show_gui, ui, program, target); },
      report_install_failure);
}

void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string& program) {
  on_system_target(
      show_gui, ui,
      [&](const Target& target) { uninstall_context_menu(show_gui, ui, program, target); },
      report_removal_failure);
}

namespace {

ui::SetupChooserTexts chooser_texts() {
  return {"Korvelin Kurulumu",
          "Lütfen yapmak istediğiniz işlemi seçin:", "Sağ Tık Menüsüne Ekle (Kur)",
          "Sağ Tık Menüsünden Kaldır"};
}

}  // namespace

void ask_install_uninstall(ui::Ui& ui, const std::string& program) {
  ui.run_setup_chooser(
      chooser_texts(), [&] { install_context_menu(true, ui, program); },
      [&] { uninstall_context_menu(true, ui, program); });
}

void ask_install_uninstall(ui::Ui& ui, const std::string& program, const Target& target) {
  ui.run_setup_chooser(
      chooser_texts(), [&] { install_context_menu(true, ui, program, target); },
      [&] { uninstall_context_menu(true, ui, program, target); });
}

}  // namespace korvelin::shell
