/*
 * Turns a low-level failure into an Error whose Turkish message tells the user what went wrong and
 * what to do. rethrow_explained lets errors already meant for the user through unchanged. For
 * others, explanation picks the text by the kind of work that failed, and in some cases by the
 * type of failure or the state of the path. The original exception stays nested inside the new
 * one.
 */
#include "commands/explain.h"

#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "platform/files.h"
#include "platform/utf8_path.h"
#include "workspace/companion_paths.h"

namespace korvelin::commands {
namespace {

// An exception_ptr cannot be looked into directly, so the exception is thrown again and sorted by
// the catch clauses. Anything but an Error counts as not meant for the user.
bool speaks_to_the_user(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return korvelin::speaks_to_the_user(e.kind());
  } catch (...) {
    return false;
  }
}

// Memory can run out in two forms, as an Error of one of two kinds or as std::bad_alloc; both lead
// to the advice to split the document.
bool is_memory_failure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return e.kind() == ErrorKind::fz_memory || e.kind() == ErrorKind::memory;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(platform::path_from_utf8(path), ec);
}

std::string quoted_name(const std::string& path) {
  return "'" + workspace::file_name_of(path) + "'";
}

// The folder part of `path` as the user gave it, or "." for none.
std::string folder_of(const std::string& path) {
  const std::string name = workspace::file_name_of(path);
  // Cuts the length of the name off the end: "a/b/x.pdf" leaves "a/b/" and, after the loop, "a/b".
  // The loop stops at one character, so the root "/" is kept.
  std::string folder = path.substr(0, path.size() - name.size());
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
    folder.pop_back();
  return folder.empty() ? "." : folder;
}

// What file names depends on work: the PDF, the model folder, the output or the metadata document.
// The failure itself is consulted only for reading a PDF and running the model.
Error explanation(const std::exception_ptr& failure, FailedWork work, const std::string& file) {
  switch (work) {
    case FailedWork::read_pdf:
      // Tested first, since for a missing file neither the memory text nor the "damaged or not a
      // PDF" text would help.
      if (!exists(file))
        return Error(ErrorKind::pdf_read, quoted_name(file) +
                                              " bulunamadı: dosya silinmiş ya da taşınmış. Dosyayı "
                                              "yerine koyup tekrar deneyin.");
      if (is_memory_failure(failure))
        return Error(ErrorKind::pdf_too_complex,
                     "PDF çok karmaşık: " + quoted_name(file) +
                         " okunurken bellek sınırı aşıldı. Belgeyi daha küçük parçalara "
                         "bölüp tekrar deneyin.");
      return Error(ErrorKind::pdf_read,
                   quoted_name(file) +
                       " bir PDF olarak okunamadı: dosya bozuk ya da PDF değil. "
                       "Dosyayı bir PDF görüntüleyicide açıp yeniden PDF olarak "
                       "kaydedin ve tekrar deneyin.");
    case FailedWork::load_model:
      return Error(ErrorKind::model_folder, "Model klasörü okunamadı ya da eksik (" + file +
                                                "). Programı yeniden kurun ya da model klasörünü "
                                                "yeniden kopyalayın.");
    case FailedWork::run_model:
      if (is_memory_failure(failure))
        return Error(ErrorKind::model_run,
                     "Belge için bellek yetmedi. Belgeyi daha küçük parçalara bölüp tekrar "
                     "deneyin.");
      return Error(ErrorKind::model_run, "Model metni çözümleyemedi; model klasörü (" + file +
                                             ") bozuk olabilir. Programı yeniden kurun.");
    case FailedWork::write_outputs:
      return Error(ErrorKind::output, quoted_name(file) + " yazılamadı: '" + folder_of(file) +
                                          "' klasörüne yazma izni yok ya da diskte yer kalmadı. "
                                          "Klasörü denetleyip tekrar deneyin.");
    case FailedWork::read_metadata:
      // Something that exists but is no regular file, such as a folder, gets its own text; any
      // other failure, a missing file included, gets the general one below.
      if (exists(file) && !platform::is_regular_file(platform::path_from_utf8(file)))
        return Error(ErrorKind::metadata,
                     quoted_name(file) +
                         " bir dosya değil (bir klasör, FIFO ya da aygıt). Yerine 'AI için "
                         "hazırla' ile yazılan metadata belgesini koyun.");
      return Error(ErrorKind::metadata, quoted_name(file) +
                                            " okunamadı: dosya bozuk, bir JSON belgesi değil ya da "
                                            "Korvelin'in yazdığı biçimde değil. 'AI için hazırla' "
                                            "ile yeniden oluşturun.");
  }
  // Reached only if work holds a value that no case handles.
  return Error(ErrorKind::unknown, file);
}

}  // namespace

// Does not return: each path throws. failure must hold an exception, as std::rethrow_exception
// requires.
void rethrow_explained(const std::exception_ptr& failure, FailedWork work,
                       const std::string& file) {
  if (speaks_to_the_user(failure))
    std::rethrow_exception(failure);
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    // Must run inside the catch block, because std::throw_with_nested attaches the exception being
    // handled at that moment. Callers can catch the result as Error and still reach the cause
    // through std::rethrow_if_nested.
    std::throw_with_nested(explanation(failure, work, file));
  }
}

}  // namespace korvelin::commands
