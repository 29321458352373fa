// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioControls.h"

#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QEvent>
#include <QWidget>

#include <utility>

// Ties a window's controls and its visibility to the radio link. One function computes the
// controls' enabled state at once and again on each linkChanged; the other hangs an event filter
// on the window that submits a request at every show and hide.
std::function<void()> EnableWhileLinked(QWidget& window, RadioModel& model, std::vector<QWidget*> controls,
                                        std::function<bool()> ready) {
    auto apply = [&model, controls = std::move(controls), ready = std::move(ready)] {
        const bool enabled = model.takesEdits() && (!ready || ready());
        for (QWidget* control : controls) {
            control->setEnabled(enabled);
        }
    };
    QObject::connect(&model, &RadioModel::linkChanged, &window, apply);
    apply();
    // The returned copy still refers to the model and the controls, so it must not be called after
    // they are gone.
    return apply;
}

namespace {

class ShownReporter : public QObject {
public:
    ShownReporter(QWidget& window, RequestPort& port, request::Panel panel)
        : QObject(&window), port_(port), panel_(panel) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            port_.submit(request::PanelShown{panel_, event->type() == QEvent::Show});
        }
        return false;
    }

private:
    RequestPort& port_;
    request::Panel panel_;
};

}  // namespace

void ReportShown(QWidget& window, RequestPort& port, request::Panel panel) {
    // The window is the reporter's QObject parent and deletes it; the port must outlive both.
    new ShownReporter(window, port, panel);
}
