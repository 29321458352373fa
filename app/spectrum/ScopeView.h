// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeAxis.h"
#include "ScopeColours.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What both of the band scope's views show, kept by the window: the audio on the screen, how it maps
// onto the radio's frequency, the passband, the pitch line and the levels.
struct ScopeScene {
    AudioSpan span{0, 24000};
    int mode = 0;                        // the radio's mode code, 0 unknown
    std::optional<Frequency> receive;    // where the receiver listens
    ScopePitches pitches;
    std::optional<AxisMapping> mapping;  // of the three above; nothing: the axis is in audio hertz
    std::optional<AudioSpan> passband;
    std::optional<double> pitch;  // the line a click tunes to; nothing where a click cannot tune
    double topDb = -20;
    double rangeDb = 100;
    ColourScale colours = ColourScale::Perceptual;
    double binHz = 48000.0 / 4096;

    int sense() const { return mapping ? mapping->sense : 1; }
    // The frequency the axis shows for an audio frequency: the radio's, or the audio's own.
    double axisAt(double audio) const { return mapping ? mapping->rfAt(audio) : audio; }
};

// What the operator does on a view, in audio hertz.
struct ScopeGestures {
    std::function<void(double audio)> clicked;  // a left click that is neither a drag nor a double click
    std::function<void(double anchor, double factor)> zoomed;
    std::function<void(double by)> panned;
    std::function<void()> wholeSpan;
    std::function<void(double audio)> pitchDragged;
    std::function<void()> pitchDropped;
    std::function<void(std::optional<double> audio)> hovered;  // nothing when the pointer leaves
};

// The part the spectrum and the waterfall share: the mapping from pixels to audio, the overlay of the
// passband, the pitch line and the frequency grid, and the mouse: a click tunes (after the double-click
// interval, so a double click shows the whole span instead), a drag pans, Ctrl+wheel zooms around the
// pointer, the wheel alone pans, and a press on the pitch line drags it.
class ScopeView : public QWidget {
public:
    ScopeView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent);

    double audioAtX(double x) const;
    double xOfAudio(double audio) const;

protected:
    const ScopeScene& scene() const { return scene_; }
    // The passband shaded and the pitch line, over the whole height.
    void paintOverlay(QPainter& painter) const;
    void paintPitch(QPainter& painter) const;
    // Vertical lines at the axis' labelled frequencies; with `labels`, the labels along the bottom.
    void paintFrequencyGrid(QPainter& painter, bool labels) const;

    // What the overlay puts on each column, for a picture that carries it in its own pixels: the painter
    // blends a translucent line or area far more slowly than it copies a picture.
    enum Column : std::uint8_t { kPlainColumn = 0, kPassbandColumn = 1, kEdgeColumn = 2, kGridColumn = 4 };
    std::vector<std::uint8_t> columns() const;
    // A pixel's colour with the overlay of its column.
    static QRgb Overlaid(QRgb colour, std::uint8_t column);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Press { None, Clicked, Panning, DraggingPitch };
    bool onPitchLine(double x) const;

    const ScopeScene& scene_;
    ScopeGestures& gestures_;
    Press press_ = Press::None;
    double pressX_ = 0;
    double lastX_ = 0;
    QTimer pendingClick_;
    double clickAudio_ = 0;
};
