/*
 * Strict conversion between UTF-8 bytes and UTF-32 code points. Decoding tries the cheapest route
 * first: eight ASCII bytes at once, then a single ASCII byte, then a well-formed two-byte
 * sequence, and last a general path that also names the error. Both directions refuse surrogates
 * and values above U+10FFFF by throwing, so malformed input is never replaced or skipped.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#include "core/error.h"

namespace korvelin::text {
namespace {

// The offset is that of the sequence's first byte, even when a later byte is the bad one.
[[noreturn]] void fail_at(std::size_t offset, const char* what) {
  throw Error(ErrorKind::utf8,
              std::string("invalid UTF-8 at byte ") + std::to_string(offset) + ": " + what);
}

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

std::u32string decode_utf8(std::string_view bytes) {
  // Never more code points than bytes: decode into a buffer of that size, then trim.
  std::u32string out(bytes.size(), U'\0');
  char32_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Most of the text is ASCII: copy eight bytes at a time while no high bit is set.
    while (i + 8 <= n) {
      // memcpy reads the eight bytes without needing p + i to be aligned.
      std::uint64_t chunk;
      std::memcpy(&chunk, p + i, sizeof chunk);
      if (chunk & 0x8080808080808080ULL)
        break;
      for (int k = 0; k < 8; ++k)
        o[k] = p[i + k];
      o += 8;
      i += 8;
    }
    // The block loop may have used up the input, and p[i] would then be past the end.
    if (i >= n)
      break;
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      *o++ = b0;
      ++i;
      continue;
    }
    // Two-byte sequences carry the Turkish letters: decode them without the general path.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && is_continuation(p[i + 1])) {
      *o++ = (static_cast<char32_t>(b0 & 0x1F) << 6) | (p[i + 1] & 0x3F);
      i += 2;
      continue;
    }
    // A two-byte lead gets here only when its second byte is missing or is no continuation, so it
    // ends in one of the truncation errors below.
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1F;
      min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0F;
      min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
      min = 0x10000;
    } else if (b0 == 0xC0 || b0 == 0xC1) {
      // These leads could only encode values below 0x80, which fit in one byte.
      fail_at(i, "overlong encoding");
    } else if (is_continuation(b0)) {
      fail_at(i, "unexpected continuation byte");
    } else {
      fail_at(i, "invalid lead byte");
    }
    // Must come before the loop below, which reads up to p[i + len - 1].
    if (i + len > n)
      fail_at(i, "truncated sequence");
    for (std::size_t k = 1; k < len; ++k) {
      if (!is_continuation(p[i + k]))
        fail_at(i, "truncated sequence");
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // E0 80 80 has a valid shape but decodes to 0, below the 0x800 minimum for three bytes.
    if (cp < min)
      fail_at(i, "overlong encoding");
    if (cp >= 0xD800 && cp <= 0xDFFF)
      fail_at(i, "encoded surrogate");
    // Lead F4 can still overshoot: F4 90 80 80 decodes to 0x110000.
    if (cp > 0x10FFFF)
      fail_at(i, "value above U+10FFFF");
    *o++ = cp;
    i += len;
  }
  // o marks the end of what was written; multi-byte sequences leave unused slots behind it.
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

// Errors give the index of the code point in text, not a byte offset as in decode_utf8.
std::string encode_utf8(std::u32string_view text) {
  std::string out;
  // Exact for pure ASCII; other text makes the string grow as bytes are added.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) {
        throw Error(ErrorKind::utf8,
                    "cannot encode surrogate code point at index " + std::to_string(i));
      }
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      throw Error(ErrorKind::utf8,
                  "cannot encode value above U+10FFFF at index " + std::to_string(i));
    }
  }
  return out;
}

}  // namespace korvelin::text
