// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormat.h"

#include <gtest/gtest.h>

namespace {

// One template and the exact text it must give. Backslashes are doubled for C++, so the formatter
// sees "\\F\\A" as \F\A, where each backslash makes the next character a literal.
struct FormatCase {
    double value;
    const char* format;
    const char* expected;
};

// Turns each FormatCase into a test of its own, so a failure is reported for that case alone.
class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, FormatsWithTemplate) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

// A 0 position always prints a digit, while a # prints nothing for a leading zero: 0 gives "" with
// "###,###,###" but "0" with "###,###,##0". In 12345 with "0\\-00", 45 fills the last two
// positions and the surplus 123 goes in front of the dash. A value that rounds to zero loses its
// minus sign, so -0.4 with "00" gives "00". When no fraction digit is left the point goes too, as
// in 3 with "####0.##".
INSTANTIATE_TEST_SUITE_P(
    Templates, FormatNumberTest,
    ::testing::Values(
        // Commands on the wire: zero padding and escaped literals.
        FormatCase{30000000, "\\F\\A00000000000\\;", "FA00030000000;"},
        FormatCase{100000, "\\F\\A00000000000\\;", "FA00000100000;"}, FormatCase{5, "00\\;", "05;"},
        FormatCase{0, "00\\;", "00;"}, FormatCase{2, "0\\;", "2;"}, FormatCase{5, "\\F\\L000", "FL005"},
        FormatCase{10, "000\\;", "010;"},
        // Never truncates: extra digits go in front of the first position.
        FormatCase{123, "00", "123"}, FormatCase{123456789012, "\\F\\A00000000000\\;", "FA123456789012;"},
        FormatCase{12345, "0\\-00", "123-45"},
        // Digit groups and optional positions.
        FormatCase{30000000, "###,###,###", "30,000,000"}, FormatCase{100000, "###,###,###", "100,000"},
        FormatCase{0, "###,###,###", ""}, FormatCase{999, "###,###,###", "999"},
        FormatCase{1234567890123, "###,###,###", "1,234,567,890,123"}, FormatCase{0, "###,###,##0", "0"},
        FormatCase{7074000, "###,###,##0", "7,074,000"}, FormatCase{0, "##0", "0"},
        FormatCase{99, "##0", "99"}, FormatCase{42, "####0", "42"}, FormatCase{5, "000,000", "000,005"},
        // An escaped comma is a literal, not a separator.
        FormatCase{8, "\\,0", ",8"},
        // Rounding to whole numbers, half away from zero.
        FormatCase{2.5, "0", "3"}, FormatCase{2.4999, "0", "2"}, FormatCase{-2.5, "0", "-3"},
        FormatCase{-0.4, "00", "00"}, FormatCase{-5, "0", "-5"},
        FormatCase{14195000.6, "###,###,###", "14,195,001"},
        // Fraction positions.
        FormatCase{3.14159, "####0.##", "3.14"}, FormatCase{2.5, "####0.##", "2.5"},
        FormatCase{3, "####0.##", "3"}, FormatCase{1234.567, "####0.##", "1234.57"},
        FormatCase{0.005, "####0.##", "0.01"}, FormatCase{0.999, "####0.##", "1"},
        FormatCase{1.5, "0.00", "1.50"}, FormatCase{0.25, "#.0", ".3"},
        // Literal characters at the end.
        FormatCase{12, "0 Hz", "12 Hz"}));

// The reader never fails: text without a leading number gives 0, so a caller cannot tell "abc"
// from "0". It skips leading spaces, takes one sign and one decimal point, and stops at a comma,
// which is why "30,000" reads as 30.
TEST(LeadingNumberTest, ReadsUpToTheFirstOtherCharacter) {
    EXPECT_EQ(ReadLeadingNumber("+0120"), 120);
    EXPECT_EQ(ReadLeadingNumber("-0050"), -50);
    EXPECT_EQ(ReadLeadingNumber("0012;"), 12);
    EXPECT_EQ(ReadLeadingNumber("0030;"), 30);
    EXPECT_EQ(ReadLeadingNumber("  7.5 kHz"), 7.5);
    EXPECT_EQ(ReadLeadingNumber("1.2.3"), 1.2);
    EXPECT_EQ(ReadLeadingNumber(""), 0);
    EXPECT_EQ(ReadLeadingNumber("abc"), 0);
    EXPECT_EQ(ReadLeadingNumber("+"), 0);
    EXPECT_EQ(ReadLeadingNumber("30,000"), 30);
}

// The result is an optional, and comparing an empty one with a number fails, so these lines check
// both success and value. Leading zeros do not mean octal: "009" is 9.
TEST(WholeTextConversionTest, AcceptsNumbersWithDigitGroups) {
    EXPECT_EQ(ConvertWholeText("30,000,000"), 30000000);
    EXPECT_EQ(ConvertWholeText("7074000"), 7074000);
    EXPECT_EQ(ConvertWholeText(" 14,195,000 "), 14195000);
    EXPECT_EQ(ConvertWholeText("+0120"), 120);
    EXPECT_EQ(ConvertWholeText("-0050"), -50);
    EXPECT_EQ(ConvertWholeText("7.074"), 7.074);
    EXPECT_EQ(ConvertWholeText("009"), 9);
}

TEST(WholeTextConversionTest, FailsOnTextThatIsNotANumber) {
    // A comma needs digits on both sides, and a sign or point alone is no number. Hex and exponent
    // forms are refused although C's strtod would accept them.
    for (const char* text : {"", "   ", "abc", "12a", "1.2.3", ",100", "100,", "1,,000", "+", "-", ".", "1 2",
                             "0x10", "1e5", "IF"}) {
        // The quotes make the empty and all-space cases visible in a failure message.
        EXPECT_FALSE(ConvertWholeText(text).has_value()) << '"' << text << '"';
    }
}

// Leading zeros are accepted, as in an 11-digit frequency field, but a fraction is refused and not
// rounded.
TEST(WholeTextConversionTest, WholeNumbersRefuseFractions) {
    EXPECT_EQ(ConvertWholeNumber("00014195000"), 14195000);
    EXPECT_EQ(ConvertWholeNumber("1"), 1);
    EXPECT_FALSE(ConvertWholeNumber("1.5").has_value());
    EXPECT_FALSE(ConvertWholeNumber("x").has_value());
    EXPECT_FALSE(ConvertWholeNumber(" ").has_value());
}

// Hz as typed, digit groups allowed; a decimal point makes it MHz. What the 11-digit frequency
// commands cannot carry is refused.
TEST(TypedFrequencyTest, HzOrMHzWithinElevenDigits) {
    struct Case {
        const char* typed;
        std::optional<long long> hz;
    };
    // The point alone decides the unit: "100000" is 100000 Hz, but "100000.0" is MHz, which makes
    // 100,000,000,000 Hz, twelve digits and so refused. The largest accepted value is
    // 99,999,999,999. "7.0741234" is 7074123.4 Hz and comes out as the whole number 7074123, and
    // "30." counts as MHz even with no digits after the point.
    for (const Case& c :
         {Case{"30,000,000", 30000000}, Case{"7074000", 7074000}, Case{" 14,195,000 ", 14195000},
          Case{"0", 0}, Case{"7.074", 7074000}, Case{"14.1955", 14195500}, Case{"0.5", 500000},
          Case{"7.0741234", 7074123}, Case{"30.", 30000000}, Case{"99,999,999,999", 99999999999},
          Case{"99999.999999", 99999999999}, Case{"100000", 100000}, Case{"100,000,000,000", std::nullopt},
          Case{"100000.0", std::nullopt}, Case{"-1", std::nullopt}, Case{"-7.074", std::nullopt},
          Case{"", std::nullopt}, Case{"abc", std::nullopt}, Case{"7.07.4", std::nullopt},
          Case{"14 MHz", std::nullopt}, Case{"7,074,000;", std::nullopt}}) {
        EXPECT_EQ(ReadTypedFrequency(c.typed), c.hz) << c.typed;
    }
}

}  // namespace
