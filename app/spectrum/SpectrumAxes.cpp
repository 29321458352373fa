// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpectrumAxes.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Conversions to a whole number go to the nearest, halves to the even neighbour. A format without a
// rate gives no number, which ends as index 0 and is clamped like any other.
int Whole(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::nearbyint(std::clamp(value, -32768.0, 32767.0)));
}

std::int16_t Index(int value) {
    // Keeps the low 16 bits only, so the caller must pass a value of at most 32767.
    return static_cast<std::int16_t>(value);
}

// The label of a point; writing one again replaces it.
void SetLabel(PlotAxis& axis, int point, std::string text) {
    const auto same = std::find_if(axis.Labels.begin(), axis.Labels.end(),
                                   [point](const PlotAxis::Label& label) { return label.point == point; });
    if (same != axis.Labels.end()) {
        same->text = std::move(text);
    } else {
        axis.Labels.push_back({point, std::move(text)});
    }
}

}  // namespace

PlotAxis SetFrequencyAxis(std::int32_t n, const WaveFormat& format, double XMin, double XMax) {
    const double rate = format.SamplesPerSec;
    const double binWidth = rate / n;
    const int half = n / 2;
    PlotAxis axis;
    // Element 1 is the lowest that holds a bin, so an XMin of 0 starts there. At 44100 per second
    // and n = 512 a bin is about 86.13 Hz wide, and 0 to 22050 Hz gives elements 1 to 256.
    const int first = std::clamp(Whole(XMin / binWidth), 1, half);
    const int last = std::min(std::max(Whole(XMax / binWidth), first), half);
    axis.FirstIndex = Index(first);
    axis.LastIndex = Index(last);
    const int q = last - first + 1;
    axis.Points = q + 1;
    axis.Spacing = Whole(q / 8.0);
    // Up to four elements round to a spacing of 0, which would keep the label loop from advancing.
    const int step = std::max(axis.Spacing, 1);
    // The loop runs one past the last element so that the extra closing point can be labelled too.
    // For elements 1 to 256 the step is 32 and the labels fall on points 1, 33 and so on to 257,
    // which reads 256 x 44100 / 512 = 22050.
    for (int i = first; i <= last + 1; i += step) {
        SetLabel(axis, i - first + 1, FormatNumber((i - 1) * rate / n, "####0"));
    }
    return axis;
}

PlotAxis SetTimeAxis(std::int32_t n, const WaveFormat& format, double XMin, double XMax) {
    const double rate = format.SamplesPerSec;
    const double period = 1.0 / rate;
    PlotAxis axis;
    const int first = std::clamp(Whole(XMin / period), 1, static_cast<int>(n));
    int last = Whole(XMax / period);
    int start = first;
    // A range that is too short is widened by moving its end up 16 samples, or, near the end of
    // the block, by taking the last 16. With n = 512, 100 to 105 becomes 100 to 121, and 490 to
    // 500 becomes 496 to 512.
    if (last - start < 16) {
        if (last + 16 > n) {
            last = n;
            start = n - 16;
        } else {
            last += 16;
        }
    }
    last = std::min(std::max(last, start), static_cast<int>(n));
    const int span = last - start;
    const int pointStep = span >= 8191 ? 4 : span >= 4095 ? 2 : 1;
    axis.FirstIndex = Index(start);
    axis.LastIndex = Index(last);
    axis.PointStep = Index(pointStep);
    const int q = span + 1;
    // For samples 1 to 4096 the point step is 2, so there are 2048 plotted samples and the closing
    // one: 2049 points, with ticks 256 apart. The label loop steps through samples instead, 512 at
    // a time, which lands on the same ticks.
    axis.Points = Whole(static_cast<double>(q) / pointStep + 1);
    axis.Spacing = Whole(static_cast<double>(q) / pointStep / 8);
    const int step = std::max(Whole(q / 8.0), 1);
    for (int i = start; i <= last; i += step) {
        SetLabel(axis, Whole(static_cast<double>(i - start) / pointStep + 1), FormatNumber(i / rate, "####0.##"));
    }
    SetLabel(axis, axis.Points, FormatNumber(last / rate, "####0.##"));
    return axis;
}

std::vector<double> SpectrumValues(const std::vector<float>& samples, const PlotAxis& axis) {
    // The end of the range is exclusive, hence the + 1. The repeated last value brings the count
    // to axis.Points.
    std::vector<double> values(samples.begin() + axis.FirstIndex, samples.begin() + axis.LastIndex + 1);
    values.push_back(samples[static_cast<std::size_t>(axis.LastIndex)]);
    return values;
}

std::vector<double> WaveformValues(const std::vector<float>& samples, const PlotAxis& axis) {
    std::vector<double> values;
    for (int k = axis.FirstIndex; k <= axis.LastIndex; k += axis.PointStep) {
        values.push_back(samples[static_cast<std::size_t>(k)]);
    }
    values.push_back(samples[static_cast<std::size_t>(axis.LastIndex)]);
    return values;
}
