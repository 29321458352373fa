// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// The X axis of the spectrum display: which SampleArray elements are plotted, on how many points, and
// the labels under them. A point is 1-based; labels and tick marks stand `Spacing` points apart.
struct PlotAxis {
    struct Label {
        int point;
        std::string text;
        bool operator==(const Label&) const = default;
    };

    std::int16_t FirstIndex = 1;
    std::int16_t LastIndex = 1;
    std::int16_t PointStep = 1;
    int Points = 2;
    int Spacing = 1;
    std::vector<Label> Labels;
};

// Frequency mode over XMin .. XMax Hz of an n-sample block: elements FirstIndex .. LastIndex (at most
// n/2) on one point each and one more, labelled in whole hertz.
PlotAxis SetFrequencyAxis(std::int32_t n, const WaveFormat& format, double XMin, double XMax);

// Time mode over XMin .. XMax seconds: every PointStep-th sample of FirstIndex .. LastIndex (at least
// 16 samples apart where the block allows) and one more, labelled in seconds; the last point carries
// the time of LastIndex.
PlotAxis SetTimeAxis(std::int32_t n, const WaveFormat& format, double XMin, double XMax);

// The Y values of a computed spectrum: elements FirstIndex .. LastIndex, then LastIndex once more.
std::vector<double> SpectrumValues(const std::vector<float>& samples, const PlotAxis& axis);

// The Y values of raw samples: elements FirstIndex, FirstIndex + PointStep, ... up to LastIndex, then
// LastIndex once more.
std::vector<double> WaveformValues(const std::vector<float>& samples, const PlotAxis& axis);
