// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "locale_guard.hpp"

using Pieces = std::vector<std::string_view>;

// Splitting at n separators gives n + 1 pieces, empty ones included: "a,,b," has three commas and
// gives four pieces, and empty text gives one empty piece.
TEST(Text, SplitKeepsEveryPiece) {
  struct Case {
    std::string_view text;
    char sep;
    Pieces want;
  };
  // The last row passes the length 5 because a view built from the bare literal would end at the
  // NUL and hold only "a".
  const Case cases[] = {
      {"", ',', {""}},
      {"a", ',', {"a"}},
      {"a,b", ',', {"a", "b"}},
      {"a,,b,", ',', {"a", "", "b", ""}},
      {",", ',', {"", ""}},
      {"/dev/ttyACM0@115200", '@', {"/dev/ttyACM0", "115200"}},
      {std::string_view("a\0b,c", 5), '\0', {"a", "b,c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::split(c.text, c.sep), c.want) << '"' << c.text << '"';
    // Joining the pieces gives the text back.
    const std::string sep(1, c.sep);
    // This holds only because empty pieces are kept. Dropping them would turn "a,,b," into "a,b".
    EXPECT_EQ(text::join(text::split(c.text, c.sep), sep), c.text) << '"' << c.text << '"';
  }
}

// split takes a longer separator as one unit, while split_any takes each character of its argument
// as a separator of its own.
TEST(Text, SplitAtLongerSeparatorsAndAtAnyOfSeveral) {
  struct Case {
    std::string_view text;
    std::string_view sep;
    Pieces want;
  };
  // Matches are taken from the left and do not overlap, so the four slashes of "a////b" are two
  // separators with an empty piece between them. An empty separator matches nowhere and leaves the
  // text whole.
  const Case by_text[] = {
      {"udp://host", "//", {"udp:", "host"}},
      {"a////b", "//", {"a", "", "b"}},
      {"[::1]:80", "]:", {"[::1", "80"}},
      {"a/b", "//", {"a/b"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : by_text) EXPECT_EQ(text::split(c.text, c.sep), c.want) << c.text;
  // "|;" is two separators side by side, hence three empty pieces.
  const Case by_any[] = {
      {"name\t1|2;3:4", "\t|;:", {"name", "1", "2", "3", "4"}},
      {"a,b", "\t|;:", {"a,b"}},
      {"|;", "\t|;:", {"", "", ""}},
      {"", "\t|;:", {""}},
  };
  for (const auto& c : by_any) EXPECT_EQ(text::split_any(c.text, c.sep), c.want) << c.text;
  EXPECT_EQ(text::join({}, ", "), "");
  // Empty pieces get their separators too: three pieces always take two.
  EXPECT_EQ(text::join({"a", "", "b"}, ", "), "a, , b");
}

TEST(Text, LinesAndBlanks) {
  struct Case {
    std::string_view text;
    Pieces want;
  };
  // A newline ends a line here and does not separate two. So "a\n" is one line where split would
  // give two pieces, and empty text has no lines at all.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\nb\r\n", {"a\r", "b\r"}},  // a CR stays for the reader to judge
      {"\n\n", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::lines(c.text), c.want) << '"' << c.text << '"';

  EXPECT_EQ(text::strip("  a b \t\r\n"), "a b");
  // Vertical tab and form feed count as blanks, and a text of blanks alone becomes empty.
  EXPECT_EQ(text::strip(" \v\f "), "");
  EXPECT_EQ(text::strip(""), "");
  EXPECT_EQ(text::strip("x"), "x");
  // Byte 0xA0 is a no-break space in Latin-1 but can be the tail of a UTF-8 character, as in "à"
  // (C3 A0). Stripping it would cut such a character in half.
  EXPECT_EQ(text::strip("\xa0x\xa0"), "\xa0x\xa0") << "only ASCII blanks go";
}

// Every number rule gives the same answers in a decimal-point and a decimal-comma locale.
class TextNumbers : public testing::TestWithParam<const char*> {};

// parse_number takes the whole text or nothing: a leading plus, a blank at either end or one
// leftover character gives nullopt.
TEST_P(TextNumbers, WholeTexts) {
  NumericLocale locale(GetParam());
  // Stops here when the locale is missing, as the checks below would otherwise pass without having
  // met a decimal comma.
  ASSERT_TRUE(locale.ok()) << GetParam() << " is missing: run scripts/setup";
  struct IntCase {
    std::string_view text;
    std::optional<int> want;
  };
  // INT_MAX is accepted and the next number up is refused, not clamped as leading_int does.
  const IntCase ints[] = {
      {"42", 42},
      {"-7", -7},
      {"0", 0},
      {"+7", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"", std::nullopt},
      {"0x10", std::nullopt},
      {"2147483647", INT_MAX},
      {"2147483648", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : ints) EXPECT_EQ(text::parse_number<int>(c.text), c.want) << c.text;
  // A minus sign is refused for unsigned types and does not wrap round to 4294967295.
  EXPECT_EQ(text::parse_number<unsigned>("-1"), std::nullopt);
  EXPECT_EQ(text::parse_number<unsigned>("4294967295"), 4294967295u);

  struct DoubleCase {
    std::string_view text;
    std::optional<double> want;
  };
  // The point is the decimal mark in both locales, so "1,5" fails under de_DE too. "5." passes
  // because it has a digit, "." fails because it has none.
  const DoubleCase doubles[] = {
      {"1.5", 1.5},           {"-0.25", -0.25},      {"1e3", 1000.0},     {"5.", 5.0},
      {"515000000", 5.15e8},  {"1,5", std::nullopt}, {".", std::nullopt}, {"", std::nullopt},
      {"1.5 ", std::nullopt}, {"+1", std::nullopt},
  };
  for (const auto& c : doubles) EXPECT_EQ(text::parse_number<double>(c.text), c.want) << c.text;
}

// The three readers differ in how they report trouble: leading_number gives nullopt, leading_int
// gives 0 or the nearest limit, and leading_double sets a flag.
TEST_P(TextNumbers, NumbersAtTheStart) {
  NumericLocale locale(GetParam());
  ASSERT_TRUE(locale.ok()) << GetParam() << " is missing: run scripts/setup";
  EXPECT_EQ(text::leading_number<int>("80/x"), 80);
  EXPECT_EQ(text::leading_number<int>("-5:"), -5);
  EXPECT_EQ(text::leading_number<int>("x1"), std::nullopt);
  EXPECT_EQ(text::leading_number<int>(""), std::nullopt);
  EXPECT_EQ(text::leading_number<int>("99999999999"), std::nullopt) << "out of range";

  struct IntCase {
    std::string_view text;
    int want;
  };
  // Blanks and a single sign may come first. In "+-1" no digit follows the sign, so the result is
  // 0. The NUL in the last row ends the number at 12.
  const IntCase ints[] = {
      {" \t-12abc", -12},
      {"+7", 7},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+-1", 0},
      {"1.9", 1},
      {"1,9", 1},
      {std::string_view("12\0 3", 5), 12},
  };
  for (const auto& c : ints) EXPECT_EQ(text::leading_int<int>(c.text), c.want) << c.text;
  // The same limits hold for every width.
  EXPECT_EQ(text::leading_int<int8_t>("127"), 127);
  // 128 is one past the top of int8_t and -129 one below the bottom, so both stop at the limit;
  // -128 itself still fits.
  EXPECT_EQ(text::leading_int<int8_t>("128"), 127);
  EXPECT_EQ(text::leading_int<int8_t>("-128"), -128);
  EXPECT_EQ(text::leading_int<int8_t>("-129"), -128);
  // With a 64-bit long the first text is one past LONG_MAX and is clamped. The second is exactly
  // LONG_MIN, whose digits alone do not fit a positive long, so reading them first and negating
  // afterwards would overflow.
  EXPECT_EQ(text::leading_int<long>("9223372036854775808"), LONG_MAX);
  EXPECT_EQ(text::leading_int<long>("-9223372036854775808"), LONG_MIN);

  struct DoubleCase {
    std::string_view text;
    double want;
    bool found;
  };
  // "1,5" stops at the comma and reads 1 in both locales. Unlike the whole-text integer rule,
  // "0x10" is read as hexadecimal here.
  const DoubleCase doubles[] = {
      {"  1.5x", 1.5, true}, {"-2.5e1", -25.0, true}, {"1,5", 1.0, true},
      {".5", 0.5, true},     {"0x10", 16.0, true},    {"x", 0.0, false},
      {"", 0.0, false},      {",5", 0.0, false},      {std::string_view("2\0.5", 4), 2.0, true},
  };
  for (const auto& c : doubles) {
    // Starts with the opposite of the expected answer, so a call that leaves the flag untouched
    // fails.
    bool found = !c.found;
    EXPECT_DOUBLE_EQ(text::leading_double(c.text, &found), c.want) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
  // Too large a number becomes infinity, and the flag argument may be left out.
  EXPECT_TRUE(std::isinf(text::leading_double("1e999")));
  EXPECT_TRUE(std::isnan(text::leading_double("nan")));
}

TEST_P(TextNumbers, FixedFormatWritesAPoint) {
  NumericLocale locale(GetParam());
  ASSERT_TRUE(locale.ok()) << GetParam() << " is missing: run scripts/setup";
  struct Case {
    double value;
    int decimals;
    std::string_view want;
  };
  // 2.5, 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 2,
  // 0.12 and 0.38. A negative value that rounds to zero keeps its sign.
  const Case cases[] = {
      {51.5, 6, "51.500000"},  {-0.1275, 4, "-0.1275"},
      {2.5, 0, "2"},           {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},      {-0.0000004, 6, "-0.000000"},
      {1.0 / 3.0, 3, "0.333"}, {179.9999999, 6, "180.000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::format_fixed(c.value, c.decimals), c.want) << c.value << " " << c.decimals;
  const std::string huge = text::format_fixed(1e300, 2);
  // 1e300 has 301 digits before the point; the point and two decimals make 304. A small fixed
  // buffer would cut it off.
  EXPECT_EQ(huge.size(), 304u);
  EXPECT_TRUE(huge.ends_with(".00")) << huge;
}

INSTANTIATE_TEST_SUITE_P(Locales, TextNumbers, testing::Values("C.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and refuses duplicates. A third locale would need a branch of its
                           // own, since everything not starting with "C" is named de_DE.
                           return std::string(info.param).substr(0, 1) == "C" ? "C" : "de_DE";
                         });

TEST(Text, Base64StrictAndLenient) {
  struct Case {
    std::string_view text;
    std::optional<std::string> want;
  };
  // The strict form wants at least one whole group of four, with padding only at the very end.
  // "AP8A" decodes to bytes that include NULs, so its expected string is built with a length.
  const Case cases[] = {
      {"dGVzdC1rZXk=", "test-key"},
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YWJj", "abc"},
      {"AP8A", std::string("\0\xff\0", 3)},
      {"+/+/", "\xfb\xff\xbf"},
      {"YR==", "a"},  // unused low bits are dropped, as GLib drops them
      {"", std::nullopt},
      {"YQ", std::nullopt},
      {"YQ=a", std::nullopt},
      {"Y===", std::nullopt},
      {"====", std::nullopt},
      {"=YQ=", std::nullopt},
      {"YQ==YWJj", std::nullopt},
      {"dGVz dC1r", std::nullopt},
      {"dGVz-C1r", std::nullopt},
      {"dGVzdC1r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(text::base64_decode(c.text), c.want) << c.text;

  // The lenient reading skips what is not Base64 and never fails.
  EXPECT_EQ(text::base64_decode_lenient("dGVz dC1r\n"), "test-k");
  // Skipping the "-" leaves seven characters. "dGVz" gives "tes", and the three left over are
  // dropped.
  EXPECT_EQ(text::base64_decode_lenient("dGVz-C1r"), "tes") << "an unfinished group gives nothing";
  EXPECT_EQ(text::base64_decode_lenient("YQ=="), "a");
  EXPECT_EQ(text::base64_decode_lenient(""), "");
  EXPECT_EQ(text::base64_decode_lenient("*"), "");
}
