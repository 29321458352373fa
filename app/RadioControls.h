// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

class QWidget;
class RadioModel;
class RequestPort;

namespace request {
enum class Panel;
}

// What the radio's windows share beside their controls: taking edits only while the radio is linked,
// and telling the link whether the panel it reads is shown.

// The window's controls take edits only while the radio is linked, so nothing done while the link is
// down is sent minutes later. Applies now and whenever the link's state changes; `ready` adds a
// condition of the window's own. Returns the function that applies it again, for when `ready` changes.
std::function<void()> EnableWhileLinked(QWidget& window, RadioModel& model, std::vector<QWidget*> controls,
                                        std::function<bool()> ready = {});

// Tells the link whenever the window is shown or hidden, so the service pass reads its panel only while
// it is shown.
void ReportShown(QWidget& window, RequestPort& port, request::Panel panel);
