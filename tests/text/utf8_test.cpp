/*
 * Checks UTF-8 encoding and decoding against each other, then against fixed bytes and malformed
 * input. Both directions report failure by throwing an Error of kind Utf8Error, and decoding also
 * names the byte offset.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace korvelin::text {
namespace {

TEST(Utf8, RoundTripsEveryLength) {
  // The NUL is built by count, since a literal would end at it and give an empty string.
  const std::u32string texts[] = {
      U"", U"abc", U"çğıöşü İŞ", U"€ ₺", U"😀x", U"\u0085\u3000", std::u32string(1, U'\0')};
  for (const auto& t : texts)
    EXPECT_EQ(decode_utf8(encode_utf8(t)), t);
  // Fixed bytes catch a mistake that both directions share, which a round trip would hide.
  EXPECT_EQ(encode_utf8(U"İ₺😀"), "\xC4\xB0\xE2\x82\xBA\xF0\x9F\x98\x80");
}

TEST(Utf8, AsciiFastPathHandsOverAtAnyOffset) {
  // Moves one two-byte letter through offsets 0 to 19 of 24, so ASCII always follows it too.
  for (std::size_t at = 0; at < 20; ++at) {
    std::u32string text(24, U'a');
    text[at] = U'ş';
    EXPECT_EQ(decode_utf8(encode_utf8(text)), text) << at;
  }
}

// offset is where the bad sequence begins, not where it breaks: the truncated case gives 1, its
// lead byte.
struct BadInput {
  std::string bytes;
  std::size_t offset;
};

TEST(Utf8, RejectsInvalidInputNamingTheOffset) {
  const BadInput cases[] = {
      {"\x80", 0},                     // lone continuation byte
      {"ab\xC0\x80", 2},               // overlong NUL
      {"\xE0\x80\x80", 0},             // overlong three-byte form
      {"\xF0\x80\x80\x80", 0},         // overlong four-byte form
      {"abcdefghij\xED\xA0\x80", 10},  // encoded surrogate, after the ASCII fast path
      {"\xF4\x90\x80\x80", 0},         // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},         // invalid lead byte
      {"x\xE2\x82", 1},                // truncated at the end
      {"\xC3(", 0},                    // continuation missing
      {"\xFF", 0},
  };
  for (const auto& c : cases) {
    try {
      decode_utf8(c.bytes);
      ADD_FAILURE() << "accepted invalid input at " << c.offset;
    } catch (const Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "Utf8Error");
      EXPECT_NE(std::string(e.what()).find("byte " + std::to_string(c.offset)), std::string::npos)
          << e.what();
    }
  }
}

TEST(Utf8, RefusesToEncodeWhatIsNoCodePoint) {
  // Both ends of the surrogate range and the first value above U+10FFFF.
  for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    try {
      encode_utf8(std::u32string(1, c));
      ADD_FAILURE() << "encoded " << static_cast<unsigned>(c);
    } catch (const Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "Utf8Error");
    }
  }
}

}  // namespace
}  // namespace korvelin::text
