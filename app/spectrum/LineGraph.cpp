// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineGraph.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Works in two passes: the first finds the smallest positive value, the second puts a tenth of it
// in place of each value that is 0 or below. {0, 5, 0.2, -1} gives a floor of 0.02 and becomes
// {0.02, 5, 0.2, 0.02}. Length and order stay the same, because draw() numbers the points by
// index.
std::vector<double> LogDrawnValues(const std::vector<double>& values) {
    double smallest = 0;
    for (const double v : values) {
        // 0 stands for "none found yet", which cannot clash with a result since only positive
        // values are stored.
        if (v > 0 && (smallest == 0 || v < smallest)) {
            smallest = v;
        }
    }
    const double floor = smallest > 0 ? smallest / 10 : 1e-3;
    std::vector<double> drawn(values);
    for (double& v : drawn) {
        if (v <= 0) {
            v = floor;
        }
    }
    return drawn;
}

// The chart is given to the constructor: QChartView(parent) would make a default one of its own, which
// setChart() then drops without deleting.
LineGraph::LineGraph(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("SpecData"));
    setRenderHint(QPainter::Antialiasing);
    QChart* graph = chart();
    graph->legend()->hide();
    // Room under the axis title for the window's check boxes.
    graph->setMargins(QMargins(4, 4, 16, 24));
    series_ = new QLineSeries(graph);
    graph->addSeries(series_);
    xAxis_ = new QCategoryAxis(graph);
    // Puts each text at its category's end value, which setAxis() makes the label's own point,
    // instead of midway between two points.
    xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    graph->addAxis(xAxis_, Qt::AlignBottom);
    series_->attachAxis(xAxis_);
    // Both Y axes live as long as the chart, but only one is attached at a time: the linear one
    // here, to match logarithmic_ starting false. useYAxis() swaps them.
    linearAxis_ = new QValueAxis(graph);
    logAxis_ = new QLogValueAxis(graph);
    logAxis_->setBase(10);
    linearAxis_->setLabelFormat(QStringLiteral("%g"));
    logAxis_->setLabelFormat(QStringLiteral("%g"));
    logAxis_->setMinorTickCount(-1);
    graph->addAxis(linearAxis_, Qt::AlignLeft);
    series_->attachAxis(linearAxis_);
}

void LineGraph::setAxis(const PlotAxis& axis) {
    // The loop runs over a returned copy of the label list, so removing categories does not
    // disturb it.
    for (const QString& label : xAxis_->categoriesLabels()) {
        xAxis_->remove(label);
    }
    points_ = axis.Points;
    std::vector<PlotAxis::Label> labels = axis.Labels;
    // The axis takes a new category only if its end value lies above the last one, so the labels
    // must be appended in rising order of point.
    std::sort(labels.begin(), labels.end(),
              [](const PlotAxis::Label& a, const PlotAxis::Label& b) { return a.point < b.point; });
    xAxis_->setStartValue(1);
    // The axis keeps one category per distinct text; labels that read alike (short time spans) are told
    // apart by trailing zero-width spaces.
    QStringList texts;
    for (const PlotAxis::Label& label : labels) {
        QString text = QString::fromStdString(label.text);
        // Three labels reading "0" are stored as "0", "0" plus one space and "0" plus two;
        // labels() strips them again.
        while (texts.contains(text)) {
            text += QChar(0x200B);
        }
        texts << text;
        xAxis_->append(text, label.point);
    }
    // With a single point the range would shrink to 1..1, so it spans at least 1 to 2.
    xAxis_->setRange(1, std::max(points_, 2));
    // Old values belong to the old points. With none left, draw() empties the line and leaves the
    // Y range alone.
    values_.clear();
    draw();
}

std::vector<PlotAxis::Label> LineGraph::labels() const {
    std::vector<PlotAxis::Label> drawn;
    for (const QString& label : xAxis_->categoriesLabels()) {
        QString text = label;
        text.remove(QChar(0x200B));
        // The end value is looked up by the stored text, zero-width spaces included; the stripped
        // text could find another label's point.
        drawn.push_back({static_cast<int>(std::lround(xAxis_->endValue(label))), text.toStdString()});
    }
    return drawn;
}

void LineGraph::setValues(std::vector<double> values) {
    values_ = std::move(values);
    draw();
    // Sent for new values only; redraws from setAxis() and setLogScale() do not emit it.
    emit drawn();
}

void LineGraph::setLogScale(bool logarithmic) {
    if (logarithmic == logarithmic_) {
        return;
    }
    logarithmic_ = logarithmic;
    // The line is redrawn first, so the logarithmic axis never meets a zero.
    draw();
    useYAxis(logarithmic ? static_cast<QAbstractAxis*>(logAxis_) : linearAxis_);
}

void LineGraph::useYAxis(QAbstractAxis* axis) {
    for (QAbstractAxis* attached : series_->attachedAxes()) {
        // The X axis is attached to the series too and must stay.
        if (attached->orientation() == Qt::Vertical) {
            series_->detachAxis(attached);
            chart()->removeAxis(attached);
            // removeAxis() gives up the axis; the chart keeps it, so it is deleted with the graph.
            attached->setParent(chart());
        }
    }
    chart()->addAxis(axis, Qt::AlignLeft);
    series_->attachAxis(axis);
}

void LineGraph::setXTitle(const QString& title) {
    xAxis_->setTitleText(title);
}

void LineGraph::setGraphTitle(const QString& title) {
    chart()->setTitle(title);
}

void LineGraph::draw() {
    // values_ keeps the raw numbers, so going back to the linear scale shows zeros and negatives
    // as they were.
    const std::vector<double> drawn = logarithmic_ ? LogDrawnValues(values_) : values_;
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(drawn.size()));
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        points.append(QPointF(static_cast<double>(k + 1), drawn[k]));
    }
    series_->replace(points);
    // Without values there is no minimum or maximum to dereference below.
    if (drawn.empty()) {
        return;
    }
    const auto [low, high] = std::minmax_element(drawn.begin(), drawn.end());
    if (logarithmic_) {
        // The range is widened to whole decades: 0.02 to 5 gives 0.01 to 10. If all values are 1,
        // both ends come out as 1 and the top moves up to 10.
        const double bottom = std::pow(10.0, std::floor(std::log10(*low)));
        const double top = std::pow(10.0, std::ceil(std::log10(*high)));
        logAxis_->setRange(bottom, top > bottom ? top : bottom * 10);
    } else {
        // The axis starts at 0 unless a value is negative: 3 to 8 gives 0 to 8, and all zeros give
        // 0 to 1, before the ends are rounded to nice numbers.
        const double bottom = std::min(*low, 0.0);
        const double top = *high > bottom ? *high : bottom + 1;
        linearAxis_->setRange(bottom, top);
        linearAxis_->applyNiceNumbers();
    }
}

QImage LineGraph::image() {
    return grab().toImage();
}

void LineGraph::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), event->globalPosition().toPoint());
}
