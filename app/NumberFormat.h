// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number formatting with a template, and the two ways the program reads numbers from text.
//
// Template language of FormatNumber:
//   0        a digit position that is always printed (pads with leading zeros)
//   #        a digit position printed only where the number has a digit
//   ,        between digit positions: group the integer part in threes with commas
//   .        separates integer and fraction positions; the fraction uses the same 0/# rules
//   \c       the character c, literally
//   other    printed literally where it stands
// The value is rounded (half away from zero) to the template's fraction positions, or to a whole
// number when it has none. A number with more digits than positions is printed in full.
std::string FormatNumber(double value, std::string_view format);

// The leading-number reading: an optional sign, digits and an optional decimal point, read up to the
// first other character. Leading spaces are skipped; a text without digits gives 0.
// "+0120" gives 120, "0012;" gives 12, "" gives 0.
double ReadLeadingNumber(std::string_view text);

// The whole-text conversion used for values typed by the operator: surrounding spaces, an optional
// sign, digits with digit-group commas ("30,000,000") and an optional fraction. Anything else fails.
std::optional<double> ConvertWholeText(std::string_view text);

// The whole-text conversion to a whole number; fails on text that is not a number or has a fraction.
std::optional<long long> ConvertWholeNumber(std::string_view text);

// A frequency the operator typed, in whole Hz: a number without a decimal point is Hz, digit-group
// commas allowed ("7,074,000"); one with a decimal point is MHz ("7.074"). Nothing for other text, a
// negative number, or one the frequency commands cannot carry in their 11 digits.
std::optional<long long> ReadTypedFrequency(std::string_view text);
