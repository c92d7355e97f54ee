#pragma once
// The desktop's clipboard, as text. The backends that have a desktop give
// one (GTK's clipboard on Linux, CF_UNICODETEXT on Windows); the console
// backend has none, and commands read standard input there instead.
#include <optional>
#include <string>

namespace korvelin::ui {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text as UTF-8; nullopt when it holds no text. A
  // clipboard that cannot be opened throws korvelin::Error(ErrorKind::os_error, ...).
  virtual std::optional<std::string> text() = 0;
  // Replaces the clipboard's content by `text` (UTF-8). On X11 the text is
  // handed to the clipboard manager, where one runs, so that it outlives
  // the process; without one it is offered until the process ends.
  virtual void set_text(const std::string& text) = 0;
};

}  // namespace korvelin::ui
