#include "platform/win32/ansi_text.h"

#include <gtest/gtest.h>

namespace murivane::win32 {
namespace {

// Shift-JIS (code page 932): 0x82 leads a double-byte character such as "\x82\xA0".
constexpr UINT kShiftJis = 932;

TEST(WholeCharacters, KeepsWholeDoubleByteCharactersOnly) {
  struct Case {
    std::string text;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"abc", 63, "abc"},
      {"abcdef", 3, "abc"},
      {"ab\x82\xA0", 4, "ab\x82\xA0"},
      // The lead byte would be the last that fits: the character is left out whole.
      {"ab\x82\xA0", 3, "ab"},
      {"\x82\xA0\x82\xA1", 3, "\x82\xA0"},
      // A lead byte at the very end has no second byte: it is no character.
      {"ab\x82", 63, "ab"},
      // A trail byte that looks like a lead byte is still the second half of its character.
      {"\x82\x82z", 2, "\x82\x82"},
      {"", 63, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wholeCharacters(c.text, c.maxBytes, kShiftJis), c.expected)
        << "text of " << c.text.size() << " bytes, at most " << c.maxBytes;
}

TEST(WholeCharacters, KeepsWholeUtf8CharactersOnly) {
  // "\xC3\xA9" (2 bytes), "\xE6\x9D\xB1" (3), "\xF0\x9F\x8C\x85" (4).
  const std::string text = "a\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x8C\x85";
  for (std::size_t maxBytes : {1u, 2u, 3u, 5u, 6u, 9u, 10u, 63u}) {
    const std::size_t expected = maxBytes >= 10 ? 10 : maxBytes >= 6 ? 6 : maxBytes >= 3 ? 3 : 1;
    EXPECT_EQ(wholeCharacters(text, maxBytes, CP_UTF8), text.substr(0, expected)) << maxBytes;
  }
  EXPECT_EQ(wholeCharacters("ab\xE6\x9D", 63, CP_UTF8), "ab");
}

TEST(WholeCharacters, SingleByteCodePageCutsAtTheLimit) {
  const std::string name(70, '\x82');
  EXPECT_EQ(wholeCharacters(name, 63, 1252), std::string(63, '\x82'));
}

TEST(WithLineBreaks, EveryBreakBecomesCarriageReturnLineFeed) {
  EXPECT_EQ(withLineBreaks("one\rtwo"), "one\r\ntwo");
  EXPECT_EQ(withLineBreaks("one\ntwo"), "one\r\ntwo");
  EXPECT_EQ(withLineBreaks("one\r\ntwo"), "one\r\ntwo");
  EXPECT_EQ(withLineBreaks("\r\r\n\n"), "\r\n\r\n\r\n");
  EXPECT_EQ(withLineBreaks("plain"), "plain");
}

}  // namespace
}  // namespace murivane::win32
