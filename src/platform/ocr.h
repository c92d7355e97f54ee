#pragma once
// The OCR seam: Tesseract's C API, loaded at run time by the mask command
// only, so that every other command and a machine without Tesseract still
// work; a missing library or missing language data is a reason the command
// tells the user, not a program that will not start. No Tesseract type shows
// in this header.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::platform {

// Tesseract's shared library: "libtesseract.so.5", found in the added
// library directories and then by the system's search; on Windows
// "libtesseract-5.dll", taken only from the program's resource directory.
std::filesystem::path tesseract_library_name();

// The language data read: Turkish, with English beside it for the Latin
// words (e-mail addresses, firm names) that Turkish documents carry.
inline constexpr const char* kOcrLanguages = "tur+eng";
// The one language without which OCR is not tried.
inline constexpr const char* kOcrRequiredLanguage = "tur";

// The folders searched for language data, in order: `resource_dir`/tessdata
// (the packaged layout ships tur.traineddata there), then the system's: the
// folder that TESSDATA_PREFIX names when it is set (Tesseract's own way of
// being pointed elsewhere), otherwise the folders Debian's tesseract-ocr
// packages fill. Windows has no system folder but TESSDATA_PREFIX.
std::vector<std::filesystem::path> tessdata_folders(const std::filesystem::path& resource_dir);

// The first folder of `folders` that holds `<language>.traineddata`.
std::optional<std::filesystem::path> find_tessdata(
    const std::vector<std::filesystem::path>& folders, std::string_view language);

// Limits the threads Tesseract starts of its own to one a page. Call before
// the first OcrEngine::open and before other threads run: it sets an
// environment variable.
void prepare_ocr_environment();

// Tesseract and its language data, ready to make readers. Shared by the
// threads that read pages; it keeps the library loaded.
class OcrEngine {
 public:
  // Finds the language data in `folders` and loads the library from
  // `resource_dir` or the system (once a process; it is never unloaded).
  // Throws korvelin::Error(ErrorKind::ocr, a Turkish sentence saying what is
  // missing) when OCR cannot run.
  static std::shared_ptr<const OcrEngine> open(const std::filesystem::path& resource_dir,
                                               const std::vector<std::filesystem::path>& folders);

  // One Tesseract handle, initialised with the engine's languages. A reader
  // is used by one thread at a time; readers of one engine run in parallel.
  class Reader {
   public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // The text of an 8-bit grey image (`stride` bytes a row) scanned at
    // `dpi`, as UTF-8 lines; empty when Tesseract finds nothing or fails.
    std::string read(const unsigned char* grey, int width, int height, int stride, int dpi);

    struct Handle;

   private:
    friend class OcrEngine;
    explicit Reader(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
  };
  // Throws korvelin::Error(ErrorKind::ocr, ...) when Tesseract refuses the
  // language data.
  std::unique_ptr<Reader> reader() const;

  const std::filesystem::path& data_folder() const { return data_folder_; }
  const std::string& languages() const { return languages_; }

  OcrEngine(std::filesystem::path data_folder, std::string languages);

 private:
  std::filesystem::path data_folder_;
  std::string languages_;
};

}  // namespace korvelin::platform
