// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's name as message boxes without a title of their own show it, and its version.
inline constexpr char kProgramTitle[] = "Tavik";
inline constexpr char kProgramVersion[] = "1.0";
