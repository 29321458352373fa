#pragma once

#include "radio/RadioState.h"

#include <optional>
#include <string_view>

// How the memory windows show and take a channel's frequency.
inline constexpr std::string_view kChannelFrequencyFormat = "###,###,##0";

// A frequency typed into the editor, read with digit-group commas and taken to the nearest Hz.
// Nothing for a text that is not a number, or a number the memory-write command cannot carry in its
// 11 digits (negative, or 100,000,000,000 Hz and more).
std::optional<Frequency> TypedChannelFrequency(std::string_view text);
