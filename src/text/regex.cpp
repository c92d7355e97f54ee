#include "text/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/error.h"
#include "text/regex_translate.h"

namespace korvelin::text {
namespace {

std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int len = pcre2_get_error_message(code, buffer, 256);
  std::string out;
  for (int k = 0; k < len; ++k)
    out.push_back(static_cast<char>(buffer[k] < 0x80 ? buffer[k] : '?'));
  return out;
}

// Match data, match context and JIT stack of the calling thread, shared by all patterns, so
// that a search allocates nothing. One ovector pair suffices: only whole matches are used.
class Scratch {
 public:
  Scratch()
      : data_(pcre2_match_data_create(1, nullptr)),
        context_(pcre2_match_context_create(nullptr)),
        stack_(pcre2_jit_stack_create(64 * 1024, 64 * 1024 * 1024, nullptr)) {
    if (data_ == nullptr || context_ == nullptr)
      throw Error(ErrorKind::regex, "out of memory");
    // The system's texts are whole documents: a lazy gap between two parts of an address may
    // span millions of characters, which the default limits would turn into a failure.
    pcre2_set_match_limit(context_, std::numeric_limits<std::uint32_t>::max());
    pcre2_set_depth_limit(context_, std::numeric_limits<std::uint32_t>::max());
    pcre2_set_heap_limit(context_, std::numeric_limits<std::uint32_t>::max());
    if (stack_ != nullptr)
      pcre2_jit_stack_assign(context_, nullptr, stack_);
  }
  ~Scratch() {
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
    pcre2_match_data_free(data_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  pcre2_match_data* data() { return data_; }
  pcre2_match_context* context() { return context_; }

  static Scratch& mine() {
    thread_local Scratch scratch;
    return scratch;
  }

 private:
  pcre2_match_data* data_;
  pcre2_match_context* context_;
  pcre2_jit_stack* stack_;
};

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
const char32_t kEmpty[1] = {0};

}  // namespace

struct Regex::Impl {
  pcre2_code* code = nullptr;
  ~Impl() { pcre2_code_free(code); }

  // One attempt from `from`; options are pcre2_match options. Returns nullopt for no match.
  std::optional<Match> run(std::u32string_view text, std::size_t from, std::uint32_t options,
                           std::size_t last_start) const {
    if (from > text.size())
      return std::nullopt;
    Scratch& s = Scratch::mine();
    pcre2_set_offset_limit(s.context(), last_start == kNoLimit ? PCRE2_UNSET : last_start);
    const auto* subject = text.empty() ? reinterpret_cast<PCRE2_SPTR>(kEmpty)
                                       : reinterpret_cast<PCRE2_SPTR>(text.data());
    int rc = pcre2_match(code, subject, text.size(), from, options, s.data(), s.context());
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      // Deeply nested backtracking outgrew the JIT stack; the interpreter keeps its
      // backtracking state on the heap and gives the same answer.
      rc = pcre2_match(code, subject, text.size(), from, options | PCRE2_NO_JIT, s.data(),
                       s.context());
    }
    if (rc == PCRE2_ERROR_NOMATCH)
      return std::nullopt;
    if (rc < 0)
      throw Error(ErrorKind::regex, "matching failed: " + pcre2_message(rc));
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(s.data());
    return Match{ov[0], ov[1]};
  }

  std::vector<Match> all(std::u32string_view text, std::size_t last_start) const {
    std::vector<Match> out;
    std::size_t pos = 0;
    bool must_advance = false;
    while (pos <= text.size()) {
      // After an empty match the next one may not be empty at the same place, but may start
      // there (the reference engine's finditer rule).
      auto m = run(text, pos, must_advance ? PCRE2_NOTEMPTY_ATSTART : 0, last_start);
      if (!m)
        break;
      out.push_back(*m);
      must_advance = m->end == m->start;
      pos = m->end;
    }
    return out;
  }
};

Regex::Regex(std::u32string_view pattern, RegexFlags flags) : impl_(std::make_unique<Impl>()) {
  // Invalid code points in a subject never match anything, and subjects are not re-validated
  // on every call (which would cost a pass over the whole text per match).
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
  const bool raw = flags.syntax == RegexSyntax::Pcre2;
  if (raw) {
    options |= PCRE2_UCP;
    if (flags.ignore_case)
      options |= PCRE2_CASELESS;
    if (flags.dot_all)
      options |= PCRE2_DOTALL;
  }
  const std::u32string source = raw ? std::u32string(pattern) : translate_pattern(pattern, flags);
  const char* where = raw ? "offset" : "translated offset";
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.c_str()), source.size(), options,
                              &error, &offset, nullptr);
  if (impl_->code == nullptr) {
    throw Error(ErrorKind::regex, "cannot compile pattern: " + pcre2_message(error) + " (" + where +
                                      " " + std::to_string(offset) + ")");
  }
  // Without JIT (an unsupported CPU) the interpreter gives the same results, only slower.
  (void)pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<Match> Regex::search(std::u32string_view text, std::size_t from) const {
  return impl_->run(text, from, 0, kNoLimit);
}

std::optional<Match> Regex::search(std::u32string_view text, std::size_t from,
                                   std::size_t last_start) const {
  if (last_start < from)
    return std::nullopt;
  return impl_->run(text, from, 0, last_start);
}

std::optional<Match> Regex::match_at(std::u32string_view text, std::size_t pos) const {
  return impl_->run(text, pos, PCRE2_ANCHORED, kNoLimit);
}

std::optional<std::size_t> Regex::last_match_start(std::u32string_view text) const {
  // Window [lo, hi] of start offsets, moving from the end of the text towards its start.
  std::size_t hi = text.size();
  std::size_t width = 4096;
  for (;;) {
    const std::size_t lo = hi > width ? hi - width : 0;
    std::optional<Match> last;
    std::size_t from = lo;
    while (from <= hi) {
      auto m = impl_->run(text, from, 0, hi);
      if (!m)
        break;
      last = m;
      from = m->end > m->start ? m->end : m->start + 1;
    }
    if (last) {
      // Starts inside the last match were skipped by the scan; the later windows were tried.
      const std::size_t top = std::min(hi, last->end == 0 ? 0 : last->end - 1);
      for (std::size_t pos = top; pos > last->start; --pos) {
        if (impl_->run(text, pos, PCRE2_ANCHORED, kNoLimit))
          return pos;
      }
      return last->start;
    }
    if (lo == 0)
      return std::nullopt;
    hi = lo - 1;
    width *= 2;
  }
}

std::vector<Match> Regex::find_all(std::u32string_view text) const {
  return impl_->all(text, kNoLimit);
}

std::vector<Match> Regex::find_all(std::u32string_view text, std::size_t last_start) const {
  return impl_->all(text, last_start);
}

std::u32string Regex::replace_all(std::u32string_view text, std::u32string_view literal) const {
  std::u32string out;
  std::size_t copied = 0;
  for (const Match& m : find_all(text)) {
    out.append(text.substr(copied, m.start - copied));
    out.append(literal);
    copied = m.end;
  }
  out.append(text.substr(copied));
  return out;
}

std::u32string escape(std::u32string_view literal) {
  // Python's re.escape: a backslash before each character that can be special.
  static constexpr std::u32string_view special = U"()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::u32string out;
  out.reserve(literal.size() * 2);
  for (char32_t c : literal) {
    if (special.find(c) != std::u32string_view::npos)
      out.push_back(U'\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace korvelin::text
