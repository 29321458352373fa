// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window and control geometry is given in twips: 15 twips are one logical pixel (96 dpi); Qt scales
// logical pixels for the screen.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}
inline QPoint TwipsPoint(int left, int top) {
    return {Twips(left), Twips(top)};
}
inline QSize TwipsSize(int width, int height) {
    return {Twips(width), Twips(height)};
}
