#include "pdf/mupdf.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/error.h"
#include "pdf/text_in.h"
#include "platform/process.h"

namespace korvelin::pdf::detail {
namespace {

void ignore_message(void*, const char*) {}

// Each block carries its size in front, so that a free knows what it gives
// back; 16 bytes keep the alignment malloc gives.
constexpr std::size_t kHeader = 16;

std::size_t default_budget() {
  constexpr std::uint64_t kCeiling = std::uint64_t{2} << 30;
  constexpr std::uint64_t kFloor = std::uint64_t{256} << 20;
  const std::uint64_t half = platform::physical_memory() / 2;
  return static_cast<std::size_t>(half == 0 ? kCeiling : std::clamp(half, kFloor, kCeiling));
}

std::atomic<std::size_t> g_budget{default_budget()};
std::atomic<std::size_t> g_in_use{0};

// Takes `bytes` from the budget; false (and nothing taken) when they do not
// fit.
bool reserve(std::size_t bytes) {
  const std::size_t budget = g_budget.load(std::memory_order_relaxed);
  std::size_t used = g_in_use.load(std::memory_order_relaxed);
  do {
    if (used > budget || bytes > budget - used)
      return false;
  } while (!g_in_use.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
  return true;
}

void give_back(std::size_t bytes) {
  g_in_use.fetch_sub(bytes, std::memory_order_relaxed);
}

void* budget_malloc(void*, std::size_t size) {
  if (size > SIZE_MAX - kHeader || !reserve(size + kHeader))
    return nullptr;
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) {
    give_back(size + kHeader);
    return nullptr;
  }
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + kHeader;
}

void budget_free(void*, void* p) {
  if (p == nullptr)
    return;
  void* block = static_cast<char*>(p) - kHeader;
  give_back(*static_cast<std::size_t*>(block) + kHeader);
  std::free(block);
}

void* budget_realloc(void* user, void* p, std::size_t size) {
  if (p == nullptr)
    return budget_malloc(user, size);
  if (size == 0) {
    budget_free(user, p);
    return nullptr;
  }
  if (size > SIZE_MAX - kHeader)
    return nullptr;
  void* block = static_cast<char*>(p) - kHeader;
  const std::size_t old = *static_cast<std::size_t*>(block);
  if (size > old && !reserve(size - old))
    return nullptr;
  void* moved = std::realloc(block, size + kHeader);
  if (moved == nullptr) {
    if (size > old)
      give_back(size - old);
    return nullptr;  // the old block stays as it was
  }
  if (size < old)
    give_back(old - size);
  *static_cast<std::size_t*>(moved) = size;
  return static_cast<char*>(moved) + kHeader;
}

const fz_alloc_context kBudgetAllocator = {nullptr, &budget_malloc, &budget_realloc, &budget_free};

}  // namespace

std::size_t memory_budget() {
  return g_budget.load();
}

void set_memory_budget(std::size_t bytes) {
  g_budget.store(bytes);
}

std::size_t memory_in_use() {
  return g_in_use.load();
}

namespace {
std::atomic<std::size_t> g_character_bound{kMaxCharactersPerPage};
}  // namespace

std::size_t character_bound() {
  return g_character_bound.load();
}

void set_character_bound(std::size_t characters) {
  g_character_bound.store(characters);
}

ErrorKind kind_of(int code) {
  switch (code) {
    case FZ_ERROR_MEMORY:
      return ErrorKind::fz_memory;
    case FZ_ERROR_SYNTAX:
      return ErrorKind::fz_syntax;
    case FZ_ERROR_MINOR:
      return ErrorKind::fz_minor;
    case FZ_ERROR_TRYLATER:
      return ErrorKind::fz_try_later;
    case FZ_ERROR_ABORT:
      return ErrorKind::fz_abort;
    case FZ_ERROR_REPAIRED:
      return ErrorKind::fz_repaired;
    default:
      return ErrorKind::fz_generic;
  }
}

void throw_caught(fz_context* ctx) {
  const ErrorKind kind = kind_of(fz_caught(ctx));
  const std::string message = fz_caught_message(ctx);
  throw Error(kind, message);
}

// MuPDF writes each character with fz_runetochar, which also encodes
// surrogate code points that some fonts' ToUnicode maps contain; those become
// U+FFFD so that the text stays valid Unicode. Everything else decodes as is.
std::u32string decode_mupdf_utf8(const unsigned char* data, std::size_t size) {
  std::u32string out;
  out.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char b = data[i];
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= size) {  // cut off at the end
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = data[i + static_cast<std::size_t>(k)];
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      cp = U'\uFFFD';
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void register_document_handlers(fz_context* ctx) {
  fz_try(ctx) fz_register_document_handlers(ctx);
  fz_catch(ctx) throw_caught(ctx);
}

// A document that needs a password opens, but every page of it is empty.
fz_document* open_document(fz_context* ctx, const char* path) {
  fz_document* doc = nullptr;
  int locked = 0;
  fz_var(doc);
  fz_var(locked);
  fz_try(ctx) {
    doc = fz_open_document(ctx, path);
    locked = fz_needs_password(ctx, doc);
  }
  fz_catch(ctx) {
    fz_drop_document(ctx, doc);
    throw_caught(ctx);
  }
  if (locked) {
    fz_drop_document(ctx, doc);
    throw Error(kPasswordProtectedKind, kPasswordProtectedMessage);
  }
  return doc;
}

int count_pages(fz_context* ctx, fz_document* doc) {
  int n = 0;
  fz_var(n);
  fz_try(ctx) n = fz_count_pages(ctx, doc);
  fz_catch(ctx) throw_caught(ctx);
  return n;
}

Context::Context() : ctx_(fz_new_context(&kBudgetAllocator, nullptr, FZ_STORE_DEFAULT)) {
  if (ctx_ == nullptr)
    throw Error(ErrorKind::fz_memory, "cannot create MuPDF context");
  // MuPDF would print every error and warning on standard error; errors
  // reach the caller as exceptions, and warnings (a repaired xref) are not
  // the user's concern.
  fz_set_error_callback(ctx_, &ignore_message, nullptr);
  fz_set_warning_callback(ctx_, &ignore_message, nullptr);
}

Context::~Context() {
  fz_drop_context(ctx_);
}

}  // namespace korvelin::pdf::detail
