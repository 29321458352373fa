/*
 * Turns typed text into a whole frequency from 0 to 99,999,999,999.
 */
#include "MemoryFormat.h"

#include "NumberFormat.h"

#include <cmath>

namespace {

constexpr double kHighestFrequency = 99'999'999'999.0;

}  // namespace

std::optional<Frequency> TypedChannelFrequency(std::string_view text) {
    const std::optional<double> value = ConvertWholeText(text);
    if (!value) {
        return std::nullopt;
    }
    const double rounded = std::round(*value);
    // Checked after rounding: 99999999999.5 is refused, while -0.4 passes as 0.
    if (rounded < 0 || rounded > kHighestFrequency) {
        return std::nullopt;
    }
    return static_cast<Frequency>(rounded);
}
