#pragma once
// What the PDF reader and the PDF writer share of MuPDF: a context of their
// own, MuPDF's errors as korvelin::Error, and scoped ownership of MuPDF
// objects. Internal to this folder.
//
// MuPDF reports failures with setjmp/longjmp (fz_try / fz_catch). Every
// MuPDF call in this folder sits in a fz_try block that holds no C++ object
// with a destructor, and a failure becomes a korvelin::Error only after
// fz_catch has unwound MuPDF's own error stack.
#include <mupdf/fitz.h>

#include "core/error.h"

#include <cstddef>
#include <string>

namespace korvelin::pdf::detail {

// All MuPDF contexts of the process allocate from one budget: a PDF built to
// exhaust the machine (millions of text runs, a decompression bomb) fails
// with FZ_ERROR_MEMORY, once MuPDF has emptied its caches, instead of
// taking every byte. The budget is 2 GiB, or half the machine's memory when
// that is less (at least 256 MiB).
std::size_t memory_budget();
// For tests: another budget from now on.
void set_memory_budget(std::size_t bytes);
// What the contexts hold at the moment.
std::size_t memory_in_use();

// The characters one page may show (kMaxCharactersPerPage); tests set a
// smaller bound, which holds until they set it back.
std::size_t character_bound();
void set_character_bound(std::size_t characters);

// Throws the failure that fz_catch has just caught as korvelin::Error with
// MuPDF's error kind ("FzErrorGeneric", "FzErrorSyntax", ...) and message.
[[noreturn]] void throw_caught(fz_context* ctx);
// The kind name of a MuPDF error code, as throw_caught gives it.
ErrorKind kind_of(int code);

// One MuPDF context per operation, and per thread of an operation that
// extracts pages on several: nothing is shared between contexts, so none
// needs locks. (Clones sharing one store would serialise every allocation
// on MuPDF's allocation lock, which costs more than a store of its own.)
class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  fz_context* get() const { return ctx_; }

 private:
  fz_context* ctx_;
};

// fz_register_document_handlers, its failure thrown.
void register_document_handlers(fz_context* ctx);
// The document at `path` (UTF-8), for a context whose handlers are
// registered; a document that needs a password is refused
// (kPasswordProtectedKind). The caller drops it.
fz_document* open_document(fz_context* ctx, const char* path);
int count_pages(fz_context* ctx, fz_document* doc);

// MuPDF's UTF-8 (or another library's) as code points; what is not UTF-8,
// and the surrogates that some fonts' ToUnicode maps give, becomes U+FFFD.
std::u32string decode_mupdf_utf8(const unsigned char* data, std::size_t size);

// One MuPDF object owned for a scope: dropped with its context on every path.
template <typename T, void (*Drop)(fz_context*, T*)>
struct Owned {
  Owned(fz_context* c, T* p) : ctx(c), ptr(p) {}
  ~Owned() { Drop(ctx, ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  fz_context* ctx;
  T* ptr;
};

}  // namespace korvelin::pdf::detail
