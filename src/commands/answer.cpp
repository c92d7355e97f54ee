/*
 * Puts the real values back into an answer full of mask codes, using the metadata JSON that
 * belongs to the PDF. run_answer first checks that the JSON and any named answer file are usable,
 * then reads the answer from one of three sources, decodes it to UTF-32 and lets
 * masking::restore_answer replace the codes. The result is written to a file before it goes to the
 * clipboard or the output stream. Input records the source, because the target path, the messages
 * and the last step all depend on it.
 */
#include "commands/answer.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "masking/answer_restoring.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/utf8_path.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"

namespace korvelin::commands {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kRestoredAnswerEnding = "_geri_yuklenmis";
constexpr std::string_view kClipboardAnswerEnding = "_yanit.txt";
constexpr std::string_view kMetadataEnding = "_metadata.json";
// Beyond this many, the result box counts the rest of the unknown codes.
constexpr std::size_t kUnknownCodesShown = 20;

bool exists_quietly(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Expects the byte-order mark to be cut off already, so the byte positions in its errors count
// from the first byte after the mark.
std::u32string decode_utf16(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0)
    throw Error(ErrorKind::unicode, "UTF-16 text with an odd number of bytes");
  std::u32string out;
  out.reserve(bytes.size() / 2);
  // Reads the two bytes from i on as one unit. The casts to unsigned char keep bytes of 0x80 and
  // above from turning negative before the shift.
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate is joined only if a whole second unit follows, hence i + 3. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low surrogate; the loop's own step skips the high one.
        i += 2;
        continue;
      }
    }
    // Catches a low surrogate with no high one before it, and a high one that is last or followed
    // by something else.
    if (u >= 0xD800 && u <= 0xDFFF)
      throw Error(ErrorKind::unicode,
                  "UTF-16 text with an unpaired surrogate at byte " + std::to_string(i));
    out.push_back(u);
  }
  return out;
}

// Changes A to Z only, whatever the locale, so the bytes of Turkish letters in UTF-8 stay as they
// are.
std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

bool is_answer_file_name(const std::string& name) {
  const std::string lower = lower_ascii(name);
  for (std::string_view ext : {".txt", ".md"}) {
    // The name must be longer than the extension: "Yanit.TXT" passes, a file called just ".txt"
    // does not.
    if (lower.size() > ext.size() && lower.ends_with(ext))
      return true;
  }
  return false;
}

// Relies on json_path ending in kMetadataEnding and swaps that ending: "x_metadata.json" becomes
// "x_yanit.txt" in the same folder.
std::string clipboard_answer_path(const workspace::CompanionPaths& paths) {
  const std::string& json = paths.json_path;
  return json.substr(0, json.size() - kMetadataEnding.size()) + std::string(kClipboardAnswerEnding);
}

// An item is usable only with a mask to look for and a value that is not blank; one such item is
// enough to go on.
bool has_records(const std::vector<RestoreItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const RestoreItem& item) {
    return !item.mask.empty() && !text::strip(item.value).empty();
  });
}

std::string summary(const masking::AnswerRestoration& r, const std::string& written,
                    bool on_clipboard) {
  std::string text = "Yapay zekâ yanıtındaki kimlikler geri yüklendi!\n\n";
  text += "Geri yüklenen kod: " + std::to_string(r.restored_codes) + "\n";
  text += "Farklı kimlik: " + std::to_string(r.restored_entities) + "\n";
  if (!r.unknown_codes.empty()) {
    text += "\nMetadata dosyasında olmayan kodlar (olduğu gibi bırakıldı):\n";
    // With 25 unknown codes, 20 are listed and the text ends in " ve 5 kod daha".
    const std::size_t shown = std::min(r.unknown_codes.size(), kUnknownCodesShown);
    for (std::size_t i = 0; i < shown; ++i)
      text += (i > 0 ? ", " : "") + text::encode_utf8(r.unknown_codes[i]);
    if (r.unknown_codes.size() > shown)
      text += " ve " + std::to_string(r.unknown_codes.size() - shown) + " kod daha";
    text += "\n";
  }
  text += "\nOluşturulan dosya:\n" + workspace::file_name_of(written);
  if (on_clipboard)
    text += "\n\nGeri yüklenmiş metin panoya kopyalandı.";
  return text;
}

enum class Source { file, clipboard, console };

struct Input {
  Source source;
  AnswerText answer;
  std::string target;  // UTF-8 path of the restored text
};

void fail_box(ui::Ui& ui, const std::string& message) {
  std::cout << message << std::endl;
  if (!std::cout)
    std::cout.clear();  // a process without standard output goes on
  ui.error("Hata", "Yanıt geri yüklenirken hata oluştu:\n" + message);
}

// For a file, input.target must hold the path of the answer that was read, not that of the
// restored text; run_answer sets it so before the call.
std::string empty_answer_text(const Input& input) {
  switch (input.source) {
    case Source::file:
      return "Yanıt dosyası boş!\n(" + workspace::file_name_of(input.target) +
             ")\n\nHiçbir dosya yazılmadı.";
    case Source::clipboard:
      return "Panoda metin yok!\n\nYapay zekâ yanıtını kopyalayıp yeniden deneyin. Hiçbir dosya "
             "yazılmadı.";
    case Source::console:
      return "Standart girdiden metin gelmedi!\n\nYapay zekâ yanıtını standart girdiye verin. "
             "Hiçbir dosya yazılmadı.";
  }
  return {};
}

}  // namespace

std::string restored_answer_path(const std::string& answer_file) {
  const std::size_t name_from = answer_file.find_last_of("/\\") + 1;  // npos + 1 == 0
  const std::size_t dot = answer_file.rfind('.');
  // A dot before the name belongs to a folder: in "a.b/yanit" the dot is at 1 and the name starts
  // at 4, so the ending goes at the very end.
  if (dot == std::string::npos || dot < name_from)
    return answer_file + std::string(kRestoredAnswerEnding);
  return answer_file.substr(0, dot) + std::string(kRestoredAnswerEnding) + answer_file.substr(dot);
}

// The mark decides the encoding and is cut off before decoding. UTF-16 also sets byte_order_mark,
// and since run_answer writes UTF-8, such an answer comes out as UTF-8 with a mark.
AnswerText decode_answer(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom))
    return {text::decode_utf8(bytes.substr(kUtf8Bom.size())), true};
  if (bytes.starts_with("\xFF\xFE"))
    return {decode_utf16(bytes.substr(2), false), true};
  if (bytes.starts_with("\xFE\xFF"))
    return {decode_utf16(bytes.substr(2), true), true};
  return {text::decode_utf8(bytes), false};
}

void run_answer(const std::string& filepath, const std::optional<std::string>& answer_file,
                ui::Ui& ui) {
  run_answer(filepath, answer_file, ui, std::cin, std::cout);
}

void run_answer(const std::string& filepath, const std::optional<std::string>& answer_file,
                ui::Ui& ui, std::istream& in, std::ostream& out) {
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  const fs::path json = platform::path_from_utf8(paths.json_path);
  if (!exists_quietly(json)) {
    ui.warning("Hata", "Yanıtı geri yüklemek için JSON dosyası bulunamadı!\n(" +
                           workspace::file_name_of(paths.json_path) +
                           ")\n\nLütfen önce 'AI için hazırla' seçeneğini çalıştırın.");
    return;
  }
  // The clipboard is asked for only when no answer file was named. A null pointer then selects
  // standard input.
  ui::Clipboard* clipboard = answer_file ? nullptr : ui.clipboard();
  if (answer_file && !is_answer_file_name(workspace::file_name_of(*answer_file))) {
    ui.error("Hata",
             "Yanıt dosyası .txt ya da .md olmalı:\n" + workspace::file_name_of(*answer_file));
    return;
  }
  if (answer_file && !exists_quietly(platform::path_from_utf8(*answer_file))) {
    ui.error("Hata", "Yanıt dosyası bulunamadı:\n" + workspace::file_name_of(*answer_file));
    return;
  }

  // Declared outside the try block so that it outlives an exception: the progress window is still
  // there while fail_box shows its message.
  std::unique_ptr<ui::ProgressWindow> window;
  try {
    Input input;
    if (answer_file) {
      input.source = Source::file;
      input.answer = decode_answer(platform::read_file(platform::path_from_utf8(*answer_file)));
      input.target = restored_answer_path(*answer_file);
    } else if (clipboard != nullptr) {
      input.source = Source::clipboard;
      // A clipboard without text counts as an empty answer and ends in the warning below. No mark
      // is looked for here, so byte_order_mark stays false.
      input.answer.text = text::decode_utf8(clipboard->text().value_or(""));
      input.target = clipboard_answer_path(paths);
    } else {
      input.source = Source::console;
      // Reads to the end of the stream, so on a console the user has to close the input before
      // anything happens.
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      input.answer = decode_answer(bytes);
      input.target = clipboard_answer_path(paths);
    }
    // Tested before the metadata is read and before the progress window opens, so a blank answer
    // leads to a warning and no output.
    if (text::strip(input.answer.text).empty()) {
      if (input.source == Source::file)
        input.target = *answer_file;
      ui.warning("Uyarı", empty_answer_text(input));
      return;
    }
    const std::vector<RestoreItem> items = workspace::read_restore_items(json).items;
    if (!has_records(items)) {
      ui.warning("Uyarı", "Metadata dosyasında geri yüklenecek kayıt yok!\n(" +
                              workspace::file_name_of(paths.json_path) +
                              ")\n\nHiçbir dosya yazılmadı.");
      return;
    }
    window = ui.show_progress_window("Geri Yükleniyor",
                                     "Yanıt orijinal haline çevriliyor, lütfen bekleyin...");
    // Codes that items does not know stay in the text and come back in unknown_codes for the
    // summary.
    const masking::AnswerRestoration restored = masking::restore_answer(input.answer.text, items);
    const std::string utf8 = text::encode_utf8(restored.text);
    // The restored answer holds the identities: the user's own file.
    platform::write_file_atomically(
        platform::path_from_utf8(input.target),
        (input.answer.byte_order_mark ? std::string(kUtf8Bom) : std::string()) + utf8,
        platform::kPrivateFileMode);
    // Comes after the file: if writing throws, the clipboard still holds the answer as the user
    // copied it. Clipboard and stream get the text without a byte-order mark.
    if (input.source == Source::clipboard)
      clipboard->set_text(utf8);
    if (input.source == Source::console)
      out << utf8 << std::flush;
    ui.info("Başarılı", summary(restored, input.target, input.source == Source::clipboard));
  } catch (const std::exception& e) {
    fail_box(ui, e.what());
  } catch (...) {
    fail_box(ui, "bilinmeyen hata");
  }
  window.reset();  // after the box was dismissed
}

}  // namespace korvelin::commands
