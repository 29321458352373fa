// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// How the memory windows show a channel's frequency.
inline constexpr std::string_view kChannelFrequencyFormat = "###,###,##0";
