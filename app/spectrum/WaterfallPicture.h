// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Bins painted per row of the waterfall, and the width of a dot: neighbouring columns touch.
inline constexpr int kRowLength = 128;
inline constexpr int kDotWidth = 3;

// The standard 16-colour palette: black, blue, green, cyan, red, magenta, brown, light grey, grey, and
// the light blue to white of indexes 9 to 15.
QColor PaletteColor(int index);

// The palette index of a scaled bin magnitude at a gain of 0 .. 1000: magnitude x gain / 100, at most
// 15, to the nearest whole number with halves going to the even neighbour.
int PaletteIndex(float magnitude, int gain);

// Paints one row of the waterfall into `picture`: dot k (k = 0 .. 127) at X = 3k in the colour of
// element k of `samples` (element 0 is never written, so column 0 is black), the row's dots `kDotWidth`
// pixels square with their top at `row` - 1.
void PaintSpectrumRow(QImage& picture, const std::vector<float>& samples, int gain, int row);

// The frequency the readout tells at picture X, for rows whose last bin column would stand at
// `topFrequency` (RowLength x rate / N): column X \ 3 shows bin X \ 3 - 1, so (X \ 3 - 1) x topFrequency /
// RowLength. Columns 0 to 2 are always black (element 0 is never written, bins 0 and 1 are cleared) and
// tell none, nor does anything right of the last column.
std::optional<double> WaterfallFrequency(int x, double topFrequency);

// The columns the ticks under the picture mark: bin 0's at the left edge, the middle one and the last one.
// Each is labelled with what the readout's formula gives there, so a signal under a tick reads what the
// tick says.
inline constexpr std::array<int, 3> kTickColumns = {1, kRowLength / 2, kRowLength - 1};
std::string TickLabel(int column, double topFrequency);

// A frequency as the labels and the readout show it: whole hertz and " Hz".
std::string HertzText(double hz);

// The time beside the picture: `seconds` since START in whole seconds, or to the tenth when a screen of
// rows lasts under 4 s (at 44100 Hz a screen of 256-sample rows takes 0.74 s).
std::string ElapsedText(double seconds, double screenSeconds);

// The waterfall's picture: an image the widget shows, so an expose or a move never loses it; presses
// on it go to `pressed` with the position in picture pixels.
class WaterfallPicture : public QWidget {
public:
    explicit WaterfallPicture(QWidget* parent);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    void clear();

    std::function<void(QMouseEvent* event)> pressed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage image_;
};
