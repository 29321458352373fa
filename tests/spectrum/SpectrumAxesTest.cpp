// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum display's X axes, Y values and the values a logarithmic axis draws.
#include "SoundSupport.h"
#include "spectrum/LineGraph.h"
#include "spectrum/SpectrumAxes.h"

#include <QAbstractAxis>
#include <QChart>
#include <QPointer>

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

// Checks how a frequency or time range becomes the points, labels and values of a graph.
// SetFrequencyAxis and SetTimeAxis turn a block size, a format and a range into a PlotAxis over
// 1-based elements, SpectrumValues and WaveformValues read a sample array through such an axis,
// and LogDrawnValues replaces what a logarithm cannot show. The last test builds a real LineGraph
// and watches its axes die with it. PrintTo stands in the label's own namespace, where GoogleTest
// looks it up for failure messages.
void PrintTo(const PlotAxis::Label& label, std::ostream* out) {
    *out << "point " << label.point << " \"" << label.text << '"';
}

namespace {

using Label = PlotAxis::Label;

// One call and the axis it must give. Points is one more than the elements drawn, because the
// graph closes with an extra point: elements 46 to 93 are 48 elements and 49 points, and 4096
// elements at a step of 2 give 2048 + 1.
struct AxisCase {
    const char* what;
    bool time;
    std::int32_t n;
    int rate;
    double xMin, xMax;
    int first, last, pointStep, points, spacing;
    std::size_t labels;
    Label firstLabel, lastLabel;
};

// A bin is rate / n wide. At 11025 / 512 = 21.53 Hz, 1000 Hz lies at 46.4 bins and 2000 Hz at
// 92.9, which gives elements 46 and 93. Element 46 holds bin 45, so the first label is 969; the
// closing point stands for bin 93, so the last is 2003.
TEST(SpectrumAxesTest, TheAxisProceduresChooseElementsPointsAndLabels) {
    const AxisCase cases[] = {
        {"the opening view at 11025 Hz: 0 Hz up to 256 bins, nine labels", false, 512, 11025, 0, 5512.5,
         1, 256, 1, 257, 32, 9, {1, "0"}, {257, "5513"}},
        {"a range inside the band", false, 512, 11025, 1000, 2000, 46, 93, 1, 49, 6, 9, {1, "969"}, {49, "2003"}},
        {"a spacing of 2.5 points goes to the even 2", false, 512, 11025, 0, 430.66, 1, 20, 1, 21, 2, 11,
         {1, "0"}, {21, "431"}},
        {"a minimum beyond the band keeps one bin", false, 256, 44100, 30000, 10, 128, 128, 1, 2, 0, 2,
         {1, "21878"}, {2, "22050"}},
        {"the whole 512-sample block", true, 512, 11025, 0, 512.0 / 11025, 1, 512, 1, 513, 64, 9, {1, "0"},
         {513, "0.05"}},
        {"the whole 4096-sample block every second sample", true, 4096, 11025, 0, 4096.0 / 11025, 1, 4096, 2,
         2049, 256, 9, {1, "0"}, {2049, "0.37"}},
        {"the whole 2048-sample block, every sample", true, 2048, 11025, 0, 2048.0 / 11025, 1, 2048, 1, 2049,
         256, 9, {1, "0"}, {2049, "0.19"}},
        {"a span under 16 samples grows to 16", true, 256, 11025, 0, 0, 1, 16, 1, 17, 2, 9, {1, "0"},
         {17, "0"}},
        {"a span at the block's end grows backwards", true, 256, 11025, 256.0 / 11025, 256.0 / 11025, 240, 256, 1, 18, 2, 10,
         {1, "0.02"}, {18, "0.02"}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WaveFormat format = PcmFormat(c.rate, 16, 1);
        const PlotAxis axis = c.time ? SetTimeAxis(c.n, format, c.xMin, c.xMax)
                                     : SetFrequencyAxis(c.n, format, c.xMin, c.xMax);
        EXPECT_EQ(axis.FirstIndex, c.first);
        EXPECT_EQ(axis.LastIndex, c.last);
        EXPECT_EQ(axis.PointStep, c.pointStep);
        EXPECT_EQ(axis.Points, c.points);
        EXPECT_EQ(axis.Spacing, c.spacing);
        // A wrong count stops here, before front() and back() could meet an empty list. Spacing 2
        // over 18 points labels 1, 3 and so on to 17, then the end point 18 as well, hence ten
        // labels.
        ASSERT_EQ(axis.Labels.size(), c.labels);
        EXPECT_EQ(axis.Labels.front(), c.firstLabel);
        EXPECT_EQ(axis.Labels.back(), c.lastLabel);
        for (const Label& label : axis.Labels) {
            EXPECT_GE(label.point, 1);
            EXPECT_LE(label.point, axis.Points);
        }
    }
}

TEST(SpectrumAxesTest, FrequencyLabelsStandEverySpacingInWholeHertz) {
    const PlotAxis axis = SetFrequencyAxis(512, PcmFormat(11025, 16, 1), 0, 5512.5);
    std::vector<Label> expected;
    for (int i = 1; i <= 257; i += 32) {
        // std::lround takes halves away from zero: point 257 is 256 * 11025 / 512 = 5512.5 Hz,
        // which reads 5513.
        expected.push_back({i, std::to_string(static_cast<int>(std::lround((i - 1) * 11025.0 / 512)))});
    }
    EXPECT_EQ(axis.Labels, expected);
}

// With a rate of 0 neither hertz nor seconds convert to elements, so only the bounds are held:
// elements 1 to 512 are the ones the block has.
TEST(SpectrumAxesTest, AFormatWithoutARateGivesAnAxisInsideTheBlock) {
    for (const bool time : {false, true}) {
        const PlotAxis axis = time ? SetTimeAxis(512, PcmFormat(0, 16, 1), 0, 1) : SetFrequencyAxis(512, PcmFormat(0, 16, 1), 0, 1);
        EXPECT_GE(axis.FirstIndex, 1) << time;
        EXPECT_LE(axis.LastIndex, 512) << time;
    }
}

TEST(SpectrumAxesTest, TheValuesEndWithTheLastElementOnceMore) {
    std::vector<float> samples(4097);
    // Each sample equals its own index, so a drawn value tells which element it came from.
    std::iota(samples.begin(), samples.end(), 0.0f);
    PlotAxis axis;
    axis.FirstIndex = 3;
    axis.LastIndex = 6;
    EXPECT_EQ(SpectrumValues(samples, axis), (std::vector<double>{3, 4, 5, 6, 6}));

    const PlotAxis wholeBlock = SetTimeAxis(4096, PcmFormat(11025, 16, 1), 0, 4096.0 / 11025);
    const std::vector<double> values = WaveformValues(samples, wholeBlock);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(wholeBlock.Points));
    EXPECT_EQ(values[0], 1);
    // The step is 2, so values[k] is element 1 + 2k. That ends at 4095 for k = 2047, and the
    // closing point takes element 4096, which the step alone would miss.
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(values[2047], 4095);
    EXPECT_EQ(values[2048], 4096);
}

// The floor is a tenth of the smallest positive value: 0.02 gives 0.002, and 40 gives 4 even
// beside -300. With no positive value at all it is 1e-3.
TEST(SpectrumAxesTest, ALogarithmicAxisDrawsZerosAndNegativesADecadeBelowTheSmallestValue) {
    const struct {
        std::vector<double> values, drawn;
    } cases[] = {
        {{0, 0, 0.02, 1, 0.5}, {0.002, 0.002, 0.02, 1, 0.5}},
        {{0, 0, 0}, {1e-3, 1e-3, 1e-3}},
        {{-300, 120, 40, 0}, {4, 120, 40, 4}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> drawn = LogDrawnValues(c.values);
        ASSERT_EQ(drawn.size(), c.drawn.size());
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_DOUBLE_EQ(drawn[k], c.drawn[k]) << k;
        }
    }
}

// The axis not shown belongs to no chart in Qt Charts' eyes; the graph still deletes it.
TEST(SpectrumAxesTest, BothYAxesAreDeletedWithTheGraphWhicheverIsShown) {
    for (const bool logarithmic : {false, true}) {
        auto* graph = new LineGraph(nullptr);
        // A QPointer turns null when its object is destroyed, which lets the test look at the axes
        // after the graph is gone.
        const QPointer<QAbstractAxis> linear = graph->chart()->axes(Qt::Vertical).constFirst();
        graph->setLogScale(true);
        const QPointer<QAbstractAxis> log = graph->chart()->axes(Qt::Vertical).constFirst();
        graph->setLogScale(logarithmic);
        // If both pointers held the same axis, the checks below would say nothing about the hidden
        // one.
        ASSERT_NE(linear, log);
        delete graph;
        EXPECT_TRUE(linear.isNull()) << "logarithmic shown: " << logarithmic;
        EXPECT_TRUE(log.isNull()) << "logarithmic shown: " << logarithmic;
    }
}

}  // namespace
