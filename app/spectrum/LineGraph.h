// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpectrumAxes.h"

#include <QChartView>

#include <vector>

class QCategoryAxis;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

// The values a logarithmic axis draws: those of 0 or below one decade below the smallest positive value
// (at 1e-3 when there is none), so cleared bins and negative samples stay on the line.
std::vector<double> LogDrawnValues(const std::vector<double>& values);

// The spectrum display's line graph: a number of points with labels and tick marks under chosen points,
// a Y value per point, a linear or logarithmic Y axis, the X axis title and the graph title. It can give
// its picture as an image.
class LineGraph : public QChartView {
    Q_OBJECT

public:
    explicit LineGraph(QWidget* parent);

    // The X axis; the values are cleared until the next setValues.
    void setAxis(const PlotAxis& axis);
    // The Y values of points 1, 2, 3, ... in order; draws them.
    void setValues(std::vector<double> values);
    void setLogScale(bool logarithmic);
    void setXTitle(const QString& title);
    void setGraphTitle(const QString& title);

    const std::vector<double>& values() const { return values_; }
    bool logScale() const { return logarithmic_; }
    // The point numbers and texts of the X labels as drawn.
    std::vector<PlotAxis::Label> labels() const;

    QImage image();

signals:
    void pressed(Qt::MouseButton button, QPoint globalPosition);
    // The values have been drawn.
    void drawn();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void draw();
    void useYAxis(QAbstractAxis* axis);

    QLineSeries* series_ = nullptr;
    QCategoryAxis* xAxis_ = nullptr;
    QValueAxis* linearAxis_ = nullptr;
    QLogValueAxis* logAxis_ = nullptr;
    std::vector<double> values_;
    int points_ = 2;
    bool logarithmic_ = false;
};
