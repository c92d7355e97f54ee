// The OCR seam over Tesseract's C API (see platform/ocr.h). The functions are
// looked up by name in the library loaded at run time; their shapes are
// declared here, as the C API has kept them since Tesseract 4, and checked
// against Tesseract's own header where the build has it.
#include "platform/ocr.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "core/error.h"
#include "platform/process.h"
#include "platform/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#endif

#if __has_include(<tesseract/capi.h>)
#include <tesseract/capi.h>
#define KORVELIN_HAVE_TESSERACT_HEADER 1
#endif

namespace korvelin::platform {
namespace {

namespace fs = std::filesystem;

// The C API's shapes, with the handle opaque and the enumerations as int.
struct TessHandle;
using CreateFn = TessHandle* (*)();
using DeleteFn = void (*)(TessHandle*);
using Init2Fn = int (*)(TessHandle*, const char*, const char*, int);
using SetVariableFn = int (*)(TessHandle*, const char*, const char*);
using SetPageSegModeFn = void (*)(TessHandle*, int);
using SetImageFn = void (*)(TessHandle*, const unsigned char*, int, int, int, int);
using SetSourceResolutionFn = void (*)(TessHandle*, int);
using GetUtf8TextFn = char* (*)(TessHandle*);
using DeleteTextFn = void (*)(const char*);
using ClearFn = void (*)(TessHandle*);
// Leptonica's, reached through Tesseract's handle: its messages go to
// standard error unless their severity is lowered.
using SetMsgSeverityFn = int (*)(int);

constexpr int kOemLstmOnly = 1;
constexpr int kPsmAuto = 3;
constexpr int kLeptonicaSeverityNone = 6;

#ifdef KORVELIN_HAVE_TESSERACT_HEADER
static_assert(std::is_same_v<decltype(&::TessBaseAPICreate), TessBaseAPI* (*)()>);
static_assert(std::is_same_v<decltype(&::TessBaseAPIDelete), void (*)(TessBaseAPI*)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPIInit2),
                             int (*)(TessBaseAPI*, const char*, const char*, TessOcrEngineMode)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPISetVariable),
                             BOOL (*)(TessBaseAPI*, const char*, const char*)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPISetPageSegMode),
                             void (*)(TessBaseAPI*, TessPageSegMode)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPISetImage),
                             void (*)(TessBaseAPI*, const unsigned char*, int, int, int, int)>);
static_assert(
    std::is_same_v<decltype(&::TessBaseAPISetSourceResolution), void (*)(TessBaseAPI*, int)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPIGetUTF8Text), char* (*)(TessBaseAPI*)>);
static_assert(std::is_same_v<decltype(&::TessDeleteText), void (*)(const char*)>);
static_assert(std::is_same_v<decltype(&::TessBaseAPIClear), void (*)(TessBaseAPI*)>);
static_assert(sizeof(TessOcrEngineMode) == sizeof(int) && sizeof(TessPageSegMode) == sizeof(int));
static_assert(tesseract::OEM_LSTM_ONLY == kOemLstmOnly && tesseract::PSM_AUTO == kPsmAuto);
#endif

struct Api {
  CreateFn create = nullptr;
  DeleteFn destroy = nullptr;
  Init2Fn init = nullptr;
  SetVariableFn set_variable = nullptr;
  SetPageSegModeFn set_page_seg_mode = nullptr;
  SetImageFn set_image = nullptr;
  SetSourceResolutionFn set_source_resolution = nullptr;
  GetUtf8TextFn get_utf8_text = nullptr;
  DeleteTextFn delete_text = nullptr;
  ClearFn clear = nullptr;
};

// Tesseract's global state (its parameters, the library itself) serves every
// handle: loading, and making and initialising a handle, take turns.
std::mutex g_mutex;
const Api* g_api = nullptr;  // set once; the library is never unloaded

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

[[noreturn]] void unavailable(const std::string& why) {
  throw Error(ErrorKind::ocr, why);
}

Library load_library(const fs::path& resource_dir) {
  const fs::path name = tesseract_library_name();
  const fs::path bundled = resource_dir / name;
  std::error_code ec;
  if (fs::exists(bundled, ec)) {
    try {
      return open_library_file(bundled);
    } catch (const Error& e) {
      unavailable("Tesseract OCR kitaplığı yüklenemedi (" + utf8_of(bundled) + "): " + e.what());
    }
  }
#ifdef _WIN32
  // Only the program's own folder: a DLL of that name elsewhere on the
  // search path is nothing this program installed.
  unavailable("Tesseract OCR kitaplığı (" + utf8_of(name) + ") programın klasöründe yok");
#else
  std::string error;
  Library library = open_library(utf8_of(name), error);
  if (!library)
    unavailable("Tesseract OCR kitaplığı (" + utf8_of(name) + ") yüklenemedi: " + error);
  return library;
#endif
}

template <typename Fn>
Fn symbol_of(const Library& library, const char* name) {
  auto* address = reinterpret_cast<Fn>(library.symbol(name));
  if (address == nullptr)
    unavailable(std::string("Tesseract OCR kitaplığında ") + name + " yok");
  return address;
}

// Call with g_mutex held.
const Api& load_api(const fs::path& resource_dir) {
  if (g_api != nullptr)
    return *g_api;
  Library library = load_library(resource_dir);
  auto api = std::make_unique<Api>();
  api->create = symbol_of<CreateFn>(library, "TessBaseAPICreate");
  api->destroy = symbol_of<DeleteFn>(library, "TessBaseAPIDelete");
  api->init = symbol_of<Init2Fn>(library, "TessBaseAPIInit2");
  api->set_variable = symbol_of<SetVariableFn>(library, "TessBaseAPISetVariable");
  api->set_page_seg_mode = symbol_of<SetPageSegModeFn>(library, "TessBaseAPISetPageSegMode");
  api->set_image = symbol_of<SetImageFn>(library, "TessBaseAPISetImage");
  api->set_source_resolution =
      symbol_of<SetSourceResolutionFn>(library, "TessBaseAPISetSourceResolution");
  api->get_utf8_text = symbol_of<GetUtf8TextFn>(library, "TessBaseAPIGetUTF8Text");
  api->delete_text = symbol_of<DeleteTextFn>(library, "TessDeleteText");
  api->clear = symbol_of<ClearFn>(library, "TessBaseAPIClear");
  if (auto* severity = reinterpret_cast<SetMsgSeverityFn>(library.symbol("setMsgSeverity")))
    severity(kLeptonicaSeverityNone);
  // Tesseract's messages (tprintf) go to standard error, which carries the
  // console's boxes, unless its global debug_file names another file.
  TessHandle* handle = api->create();
  if (handle == nullptr)
    unavailable("Tesseract başlatılamadı");
  api->set_variable(handle, "debug_file", kNullDevice);
  api->destroy(handle);
  library.keep();
  g_api = api.release();
  return *g_api;
}

#ifdef _WIN32
// The folder in the ANSI code page, or nothing where a letter has no place
// there.
std::optional<std::string> ansi(const std::wstring& wide) {
  if (wide.empty())
    return std::nullopt;
  BOOL lost = FALSE;
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), size, nullptr, 0,
                                    nullptr, &lost);
  if (n <= 0 || lost)
    return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), size, out.data(), n, nullptr,
                      &lost);
  return out;
}

// Tesseract opens its files with the C runtime's narrow functions, which
// read a name in the ANSI code page (1254, with every Turkish letter, on
// Turkish Windows): the folder is handed over in it, or by its short (8.3)
// name where one of its letters has no place there.
std::string tesseract_path(const fs::path& folder) {
  if (const std::optional<std::string> name = ansi(folder.wstring()))
    return *name;
  const DWORD n = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring short_name(n, L'\0');
    const DWORD m = GetShortPathNameW(folder.c_str(), short_name.data(), n);
    if (m > 0 && m < n) {
      short_name.resize(m);
      if (const std::optional<std::string> name = ansi(short_name))
        return *name;
    }
  }
  return utf8_of(folder);  // Tesseract then refuses it, and the reader says so
}
#else
std::string tesseract_path(const fs::path& folder) {
  return utf8_of(folder);
}
#endif

}  // namespace

fs::path tesseract_library_name() {
#ifdef _WIN32
  return "libtesseract-5.dll";
#else
  return "libtesseract.so.5";
#endif
}

std::vector<fs::path> tessdata_folders(const fs::path& resource_dir) {
  std::vector<fs::path> folders{resource_dir / "tessdata"};
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  if (prefix != nullptr && *prefix != '\0') {
    folders.push_back(path_from_utf8(prefix));
    return folders;
  }
#ifndef _WIN32
  for (const char* folder : {"/usr/share/tesseract-ocr/5/tessdata",
                             "/usr/share/tesseract-ocr/4.00/tessdata", "/usr/share/tessdata"})
    folders.emplace_back(folder);
#endif
  return folders;
}

std::optional<fs::path> find_tessdata(const std::vector<fs::path>& folders,
                                      std::string_view language) {
  const std::string file = std::string(language) + ".traineddata";
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (fs::is_regular_file(folder / file, ec))
      return folder;
  }
  return std::nullopt;
}

struct OcrEngine::Reader::Handle {
  Handle(const Api* a, TessHandle* t) : api(a), tess(t) {}
  const Api* api;
  TessHandle* tess;
  ~Handle() { api->destroy(tess); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

OcrEngine::OcrEngine(fs::path data_folder, std::string languages)
    : data_folder_(std::move(data_folder)), languages_(std::move(languages)) {}

std::shared_ptr<const OcrEngine> OcrEngine::open(const fs::path& resource_dir,
                                                 const std::vector<fs::path>& folders) {
  const std::optional<fs::path> folder = find_tessdata(folders, kOcrRequiredLanguage);
  if (!folder) {
    std::string searched;
    for (const fs::path& f : folders)
      searched += (searched.empty() ? "" : ", ") + utf8_of(f);
    unavailable(std::string("Türkçe OCR dil verisi (") + kOcrRequiredLanguage +
                ".traineddata) bulunamadı; aranan klasörler: " + searched);
  }
  {
    std::lock_guard lock(g_mutex);
    load_api(resource_dir);
  }
  // English beside Turkish only when its data lies in the same folder.
  std::string languages = kOcrRequiredLanguage;
  if (std::string_view(kOcrLanguages) != kOcrRequiredLanguage &&
      find_tessdata({*folder}, "eng").has_value())
    languages = kOcrLanguages;
  return std::make_shared<const OcrEngine>(*folder, languages);
}

OcrEngine::Reader::Reader(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
OcrEngine::Reader::~Reader() = default;

std::unique_ptr<OcrEngine::Reader> OcrEngine::reader() const {
  std::lock_guard lock(g_mutex);
  const Api& api = *g_api;
  TessHandle* tess = api.create();
  if (tess == nullptr)
    unavailable("Tesseract başlatılamadı");
  // Owned from here: deleted on every way out.
  std::unique_ptr<Reader::Handle> handle(new Reader::Handle(&api, tess));
  const std::string folder = tesseract_path(data_folder_);
  if (api.init(tess, folder.c_str(), languages_.c_str(), kOemLstmOnly) != 0)
    unavailable("Tesseract OCR dil verisini yükleyemedi (" + languages_ + ", " +
                utf8_of(data_folder_) + ")");
  api.set_page_seg_mode(tess, kPsmAuto);
  return std::unique_ptr<Reader>(new Reader(std::move(handle)));
}

std::string OcrEngine::Reader::read(const unsigned char* grey, int width, int height, int stride,
                                    int dpi) {
  const Api& api = *handle_->api;
  TessHandle* tess = handle_->tess;
  api.set_image(tess, grey, width, height, 1, stride);
  api.set_source_resolution(tess, dpi);
  char* text = api.get_utf8_text(tess);
  std::string out = text != nullptr ? std::string(text) : std::string();
  api.delete_text(text);
  // The page's image and results are not kept for the next page.
  api.clear(tess);
  return out;
}

// Tesseract's OpenMP teams would put several threads on each page while
// the pages already run on every core; libgomp reads its limit when it
// loads.
void prepare_ocr_environment() {
  set_env("OMP_THREAD_LIMIT", "1");
}

}  // namespace korvelin::platform
