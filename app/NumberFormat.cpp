// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Turns numbers into text by a template and reads numbers out of text. For output, FormatNumber
// parses the template into pieces, settles which commas group, rounds the value once to a single
// digit string, and splits that string between the integer and fraction sections, which are built
// separately and joined. For input, one reader stops quietly at the first foreign character, while
// the strict one rejects the whole text; the whole-number and frequency readers build on the
// strict one and add their own range checks. No state is kept between calls.
enum class Token { ZeroDigit, OptionalDigit, Point, Comma, Literal };

struct Piece {
    Token token;
    char literal = 0;
};

bool isDigitPosition(Token t) {
    return t == Token::ZeroDigit || t == Token::OptionalDigit;
}

// A second point becomes a literal, so at most one Point piece exists. A backslash that ends the
// template has nothing to escape and is dropped.
std::vector<Piece> parseTemplate(std::string_view format) {
    std::vector<Piece> pieces;
    bool pointSeen = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\\') {
            if (i + 1 < format.size()) {
                pieces.push_back({Token::Literal, format[++i]});
            }
        } else if (c == '0') {
            pieces.push_back({Token::ZeroDigit});
        } else if (c == '#') {
            pieces.push_back({Token::OptionalDigit});
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            pieces.push_back({Token::Point});
        } else if (c == ',') {
            // The comma carries its own character, so resolveGrouping can turn it into a literal
            // by changing the token alone.
            pieces.push_back({Token::Comma, ','});
        } else {
            pieces.push_back({Token::Literal, c});
        }
    }
    return pieces;
}

// A comma groups the integer part only when digit positions stand on both sides of it before the point;
// anywhere else it is printed as it stands.
bool resolveGrouping(std::vector<Piece>& pieces, size_t integerEnd) {
    bool grouping = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].token != Token::Comma) {
            continue;
        }
        bool before = false;
        bool after = false;
        if (i < integerEnd) {
            for (size_t k = 0; k < i; ++k) {
                before = before || isDigitPosition(pieces[k].token);
            }
            for (size_t k = i + 1; k < integerEnd; ++k) {
                after = after || isDigitPosition(pieces[k].token);
            }
        }
        if (before && after) {
            grouping = true;
        } else {
            // Commas after the point always end here, because the search for neighbours runs only
            // before integerEnd. The fraction section therefore meets only digit positions and
            // literals.
            pieces[i].token = Token::Literal;
        }
    }
    return grouping;
}

// The absolute value rounded half away from zero to `fractionPlaces`, as all its digits
// (integer digits followed by exactly `fractionPlaces` fraction digits).
std::string roundedDigits(double value, int fractionPlaces) {
    long double scaled = std::fabs(static_cast<long double>(value));
    for (int i = 0; i < fractionPlaces; ++i) {
        scaled *= 10;
    }
    scaled = std::floor(scaled + 0.5L);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0Lf", scaled);
    std::string digits = buffer;
    // Small values lack leading zeros: 0.05 to two places scales to "5", which is padded to "005".
    // At least one integer digit always stands before the fraction, so the caller can split by
    // length.
    if (static_cast<int>(digits.size()) <= fractionPlaces) {
        digits.insert(0, fractionPlaces + 1 - digits.size(), '0');
    }
    return digits;
}

// Works from right to left, taking digits off the end of `digits`, which arrives without leading
// zeros and is empty for zero.
std::string formatIntegerSection(const std::vector<Piece>& pieces, size_t integerEnd, std::string digits,
                                 bool grouping) {
    size_t firstPosition = integerEnd;
    size_t firstZero = integerEnd;
    for (size_t i = 0; i < integerEnd; ++i) {
        if (isDigitPosition(pieces[i].token)) {
            firstPosition = std::min(firstPosition, i);
            if (pieces[i].token == Token::ZeroDigit && firstZero == integerEnd) {
                firstZero = i;
            }
        }
    }
    // Every position from the first 0 onward must print, even a # after it: "0##" gives at least
    // three digits, while "#,##0" gives at least one.
    size_t minimumWidth = 0;
    for (size_t i = firstZero; i < integerEnd; ++i) {
        minimumWidth += isDigitPosition(pieces[i].token) ? 1 : 0;
    }
    if (digits.size() < minimumWidth) {
        digits.insert(0, minimumWidth - digits.size(), '0');
    }

    std::string out;
    size_t emitted = 0;
    auto emitDigit = [&](char d) {
        // Grouping counts the digits already written, not the commas' places in the template, so
        // digits beyond the template are grouped too: 1234567 in "#,##0" gives "1,234,567".
        if (grouping && emitted > 0 && emitted % 3 == 0) {
            out.insert(out.begin(), ',');
        }
        out.insert(out.begin(), d);
        ++emitted;
    };
    for (size_t i = integerEnd; i-- > 0;) {
        const Piece& piece = pieces[i];
        if (isDigitPosition(piece.token)) {
            // The leftmost position takes all digits still left, so a number longer than the
            // template loses none of them.
            if (i == firstPosition) {
                while (!digits.empty()) {
                    emitDigit(digits.back());
                    digits.pop_back();
                }
            } else if (!digits.empty()) {
                emitDigit(digits.back());
                digits.pop_back();
            }
        } else if (piece.token == Token::Literal) {
            out.insert(out.begin(), piece.literal);
        }
    }
    return out;
}

// `fraction` must hold one digit for each digit position after the point, since `position` indexes
// it unchecked; FormatNumber counts its places the same way.
std::string formatFractionSection(const std::vector<Piece>& pieces, size_t pointIndex,
                                  const std::string& fraction) {
    // The last fraction position that prints: a 0 position, or a # position with a non-zero digit at or after
    // it.
    int lastPrinted = -1;
    int position = 0;
    for (size_t i = pointIndex + 1; i < pieces.size(); ++i) {
        if (!isDigitPosition(pieces[i].token)) {
            continue;
        }
        if (pieces[i].token == Token::ZeroDigit || fraction[position] != '0') {
            lastPrinted = position;
        }
        ++position;
    }
    // The point goes when no fraction digit prints: 2 in "0.##" gives "2", and 1.5 in "0.0#" gives
    // "1.5". Literals after the point print regardless.
    std::string out = lastPrinted >= 0 ? "." : "";
    position = 0;
    for (size_t i = pointIndex + 1; i < pieces.size(); ++i) {
        if (isDigitPosition(pieces[i].token)) {
            if (position <= lastPrinted) {
                out += fraction[position];
            }
            ++position;
        } else {
            out += pieces[i].literal;
        }
    }
    return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
    std::vector<Piece> pieces = parseTemplate(format);
    // Without a point the index stays past the end, so the whole template counts as the integer
    // section.
    size_t pointIndex = pieces.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].token == Token::Point) {
            pointIndex = i;
        }
    }
    const bool grouping = resolveGrouping(pieces, pointIndex);
    int fractionPlaces = 0;
    for (size_t i = pointIndex; i < pieces.size(); ++i) {
        fractionPlaces += isDigitPosition(pieces[i].token) ? 1 : 0;
    }

    const std::string all = roundedDigits(value, fractionPlaces);
    std::string integer = all.substr(0, all.size() - fractionPlaces);
    const std::string fraction = all.substr(all.size() - fractionPlaces);
    // For zero nothing but zeros is found, and the erase empties the string; then "#" prints no
    // digit and "0" is padded back to one.
    integer.erase(0, integer.find_first_not_of('0'));
    // The sign depends on the rounded digits, so -0.004 in "0.00" gives "0.00" without a minus.
    const bool negative = value < 0 && all.find_first_not_of('0') != std::string::npos;

    std::string out = formatIntegerSection(pieces, pointIndex, integer, grouping);
    if (pointIndex < pieces.size()) {
        out += formatFractionSection(pieces, pointIndex, fraction);
    }
    return negative ? "-" + out : out;
}

namespace {

// The cast matters because std::isdigit is undefined for negative values, which a plain char can
// hold.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

double ReadLeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number += text[i++];
    }
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            // Only the first point is taken, so "1.2.3" reads as 1.2.
            point = true;
        } else {
            break;
        }
        number += text[i];
    }
    // strtod sees only a sign, digits and a point, so exponents such as "1e5" stop at the 1.
    return digits ? std::strtod(number.c_str(), nullptr) : 0.0;
}

std::optional<double> ConvertWholeText(std::string_view text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    // After trimming at least one character remains, which makes the look at text[0] below valid.
    text = text.substr(begin, text.find_last_not_of(' ') - begin + 1);

    std::string number;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        number += text[i++];
    }
    bool digits = false;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (isDigit(text[i])) {
            digits = true;
            number += text[i];
        } else if (text[i] == ',' && digits && i + 1 < text.size() && isDigit(text[i + 1])) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (i < text.size()) {
        number += text[i++];
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i])) {
                return std::nullopt;
            }
            digits = true;
            number += text[i];
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, a lone sign or point
    // fails.
    if (!digits) {
        return std::nullopt;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::optional<long long> ConvertWholeNumber(std::string_view text) {
    const std::optional<double> value = ConvertWholeText(text);
    // The limit lies below the largest long long, so the cast cannot overflow; it also stops an
    // infinity from an overlong text. "5.0" passes as 5.
    if (!value || std::floor(*value) != *value || std::fabs(*value) > 9.0e18) {
        return std::nullopt;
    }
    return static_cast<long long>(*value);
}

std::optional<long long> ReadTypedFrequency(std::string_view text) {
    constexpr double kHighest = 99'999'999'999.0;
    constexpr double kHzPerMHz = 1e6;
    const std::optional<double> value = ConvertWholeText(text);
    if (!value) {
        return std::nullopt;
    }
    // The point alone chooses the unit: "7" is 7 Hz, "7." is 7000000 Hz. Rounding removes the
    // small binary error of the multiplication, which the cast would otherwise truncate to 1 Hz
    // too low.
    const double hz = std::round(text.find('.') == std::string_view::npos ? *value : *value * kHzPerMHz);
    if (hz < 0 || hz > kHighest) {
        return std::nullopt;
    }
    return static_cast<long long>(hz);
}
