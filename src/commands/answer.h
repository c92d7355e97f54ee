#pragma once
// Restoring identities in an AI tool's answer: the user gave the masked text
// to the tool, and its answer comes back full of mask codes. The answer is
// taken from a .txt or .md file, from the clipboard, or on the console from
// standard input; the restored text goes beside the answer file, or beside
// the PDF as <base>_yanit.txt (and back on the clipboard, or to standard
// output). The PDF may be the original or the masked one: both find
// <base>_metadata.json.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui.h"

namespace korvelin::commands {

// Every outcome goes to the user through `ui`.
void run_answer(const std::string& filepath, const std::optional<std::string>& answer_file,
                ui::Ui& ui);
// The same, with the console's streams given.
void run_answer(const std::string& filepath, const std::optional<std::string>& answer_file,
                ui::Ui& ui, std::istream& in, std::ostream& out);

// "notlar/yanit.md" -> "notlar/yanit_geri_yuklenmis.md"; the extension keeps
// its letter case.
std::string restored_answer_path(const std::string& answer_file);

// An answer as a text editor saved it: UTF-8 with or without a byte-order
// mark, or UTF-16 (either byte order) with one. Throws korvelin::Error
// ("Utf8Error" / "UnicodeError") for bytes that are neither.
struct AnswerText {
  std::u32string text;
  bool byte_order_mark = false;  // written back, so editors read it alike
};
AnswerText decode_answer(std::string_view bytes);

}  // namespace korvelin::commands
