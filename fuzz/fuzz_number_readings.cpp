// SPDX-License-Identifier: GPL-3.0-or-later
// FormatNumber with a template and a value taken from the input, and the three readings of numbers on
// the rest of it. Byte 0 gives the template's length, the next 8 bytes the double, the rest the text.
#include "Check.h"
#include "NumberFormat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>

using fuzzcheck::Check;

namespace {

// Whether `text` holds a character that no number the whole-text conversion accepts can hold.
bool HasForeignCharacter(std::string_view text) {
    return text.find_first_not_of(" +-0123456789.,") != std::string_view::npos;
}

bool HasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) {
        return 0;
    }
    // Templates are short in the program; 63 characters leave room for every rule without slow inputs.
    const std::size_t templateLength = std::min<std::size_t>(static_cast<unsigned char>(input[0]) % 64, size - 1);
    const std::string_view format = input.substr(1, templateLength);
    std::string_view rest = input.substr(1 + templateLength);

    double value = 0;
    if (rest.size() >= sizeof value) {
        std::memcpy(&value, rest.data(), sizeof value);
        rest.remove_prefix(sizeof value);
    }
    const std::string text(rest);

    const std::string formatted = FormatNumber(value, format);
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        // A grouped two-place template prints the value rounded to the cent, which reads back.
        const std::string money = FormatNumber(value, "#,##0.00");
        const std::optional<double> back = ConvertWholeText(money);
        Check(back.has_value() && std::fabs(*back - value) <= 0.005 + std::fabs(value) * 1e-12);
        // A whole-number template prints a number the whole-number conversion reads exactly.
        const std::optional<long long> whole = ConvertWholeNumber(FormatNumber(value, "0"));
        Check(whole.has_value() && std::fabs(static_cast<double>(*whole) - value) <= 0.5 + std::fabs(value) * 1e-12);
    }

    const double leading = ReadLeadingNumber(text);
    if (!HasDigit(text)) {
        Check(leading == 0.0);
    }

    const std::optional<double> converted = ConvertWholeText(text);
    if (HasForeignCharacter(text) || !HasDigit(text)) {
        Check(!converted.has_value());
    }
    if (converted && text.find(',') == std::string::npos) {
        // Without group commas, a text the whole conversion accepts is a leading number in full.
        Check(leading == *converted || (std::isnan(leading) && std::isnan(*converted)));
    }

    const std::optional<long long> whole = ConvertWholeNumber(text);
    if (whole) {
        Check(converted.has_value() && static_cast<double>(*whole) == *converted);
    }

    const std::optional<long long> hz = ReadTypedFrequency(text);
    if (hz) {
        Check(converted.has_value() && *hz >= 0 && *hz <= 99'999'999'999LL);
    }
    return 0;
}
