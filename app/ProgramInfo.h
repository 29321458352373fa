// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's name as message boxes without a title of their own show it, and its version.
inline constexpr char kProgramTitle[] = "Tavik";
inline constexpr char kProgramVersion[] = "1.0";

// Who holds the copyright, and the licences: the program's, and the FFT routines' (fft/), which the
// program compiles in and which ship as a library of their own that any program may link.
inline constexpr char kProgramCopyright[] = "Copyright (C) 2026-2027 The Tavik developers";
inline constexpr char kProgramLicence[] =
    "Tavik is free software under the GNU General Public License,\n"
    "version 3 or later (GPL-3.0-or-later); its FFT routines are under the\n"
    "GNU Lesser General Public License, version 2.1 or later (LGPL-2.1-or-later).\n"
    "There is NO WARRANTY, to the extent permitted by law.";
