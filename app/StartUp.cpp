#include "StartUp.h"

#include "Program.h"
#include "TavikWindow.h"
#include "platform/Dialogs.h"
#include "platform/WaveIn.h"

#include <cstring>

void StartUp(Program& program, std::function<void()> started) {
    program.configuration.LoadConfiguration();
    program.link.post([](RadioLink& link) { link.CalibrateDelay(); });
    program.windows.get<TavikWindow>();
    program.connectRadio([&program, started = std::move(started)] {
        TavikWindow& main = program.windows.get<TavikWindow>();
        main.show();
        CheckWaveDevice(program);
        main.startPolling();
        if (started) {
            started();
        }
    });
}

void CheckWaveDevice(Program& program) {
    program.wave.FormatTag = 1;
    TavikWindow& main = program.windows.get<TavikWindow>();
    if (program.waveIn->deviceCount() <= 0) {
        program.dialogs->message(QStringLiteral("No wave audio device found!"), QStringLiteral("ERROR"));
        main.setMenuEnabled(TavikWindow::Menu::Spectrum, false);
        main.setMenuEnabled(TavikWindow::Menu::Voice, false);
        return;
    }
    WaveInCaps caps;
    const WaveInResult result = program.waveIn->capabilities(0, caps);
    if (result.code != 0) {
        program.dialogs->message(QString::fromStdString(result.text), QStringLiteral("ERROR"));
        return;
    }
    const std::size_t length = strnlen(caps.DeviceName.data(), caps.DeviceName.size());
    program.dialogs->message(QString::fromUtf8(caps.DeviceName.data(), static_cast<qsizetype>(length)),
                             QStringLiteral("Wave Device"));
}
