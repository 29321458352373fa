#include "RadioLink.h"

#include "CatFormat.h"
#include "NumberFormat.h"
#include "ProgramInfo.h"
#include "RadioPanels.h"
#include "RadioService.h"
#include "config/ConfigRecord.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

long long RequireNumber(std::string_view field) {
    const std::optional<long long> value = ConvertWholeNumber(field);
    if (!value) {
        throw LinkFailure(SerialPort::kUnknownError,
                          "the radio's answer \"" + std::string(field) + "\" is not a number");
    }
    return *value;
}

RadioLink::RadioLink(RadioState& state, SerialPort& port, Dialogs& dialogs, Clock& clock, RadioPanels& panels,
                     const ConfigRecord& config)
    : state_(state), port_(port), dialogs_(dialogs), clock_(clock), panels_(panels), config_(config) {}

void RadioLink::throwLineFailure() const {
    const SerialPort::OpenError failure = port_.lastFailure();
    throw LinkFailure(failure.number, failure.reason);
}

void RadioLink::SendCommand(std::string_view text) {
    if (!port_.write(text)) {
        throwLineFailure();
    }
}

std::string RadioLink::ReadInput() {
    if (port_.bufferedCount() < 0) {
        throwLineFailure();
    }
    return port_.readAll();
}

int RadioLink::WaitReply(int count, std::string& reply) {
    const double deadline = std::round(clock_.seconds()) + 1.0;
    for (;;) {
        const double now = clock_.seconds();
        if (now > deadline) {
            return 0;
        }
        const int buffered = port_.bufferedCount();
        if (buffered < 0) {
            throwLineFailure();
        }
        if (buffered >= count) {
            reply = port_.readAll();
            return static_cast<int>(reply.size());
        }
        port_.waitForInput(static_cast<int>(std::ceil((deadline - now) * 1000.0)) + 1);
    }
}

void RadioLink::DelayMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RadioLink::CalibrateDelay() {
    const double start = clock_.seconds();
    volatile int iterations = 0;
    while (iterations < 100000) {
        iterations = iterations + 1;
    }
    double elapsed = clock_.seconds() - start;
    if (elapsed == 0) {
        elapsed = 1;
    }
    state_.DelayFactor = 100 / elapsed;
}

void RadioLink::AcquireLink() {
    while (state_.LinkBusy == -1) {
        // Let timers and clicks run while the holder finishes, waking at least every 10 ms.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state_.LinkBusy = -1;
}

void RadioLink::ReleaseLink() {
    state_.LinkBusy = 0;
}

void RadioLink::CommError() {
    ++state_.ErrorCount;
    dialogs_.message(QStringLiteral("Communication error!"), QStringLiteral("Comms"));
    if (state_.ErrorCount >= 10) {
        state_.LinkUp = 0;
        panels_.setRadioMenuEnabled(false);
    }
}

void RadioLink::KeyTransmitter() {
    switch (port_.setDtr(true)) {
        case SerialPort::LineResult::Done:
            break;
        case SerialPort::LineResult::NoModemLines:
            if (!toldCannotKey_) {
                toldCannotKey_ = true;
                dialogs_.message(QStringLiteral("This port cannot key the transmitter: %1 has no DTR line.")
                                     .arg(QString::fromStdString(port_.device())),
                                 QString::fromLatin1(kProgramTitle));
            }
            break;
        case SerialPort::LineResult::Failed:
            throwLineFailure();
    }
}

void RadioLink::UnkeyTransmitter() {
    port_.setDtr(false);
}

std::int32_t RadioLink::WholeSecondNow() const {
    return static_cast<std::int32_t>(std::lround(clock_.seconds()));
}

void RadioLink::openPort() {
    const std::string device = PortDevice(state_.Comm, SerialDevicePath(config_));
    if (const auto failure = port_.open(device, BuildSettings(state_.Comm))) {
        throw LinkFailure(failure->number, failure->reason);
    }
    toldCannotKey_ = false;
    // A port without modem lines (a pseudo-terminal) refuses both; that is no reason to fail.
    if (port_.setRts(true) == SerialPort::LineResult::Failed ||
        port_.setDtr(false) == SerialPort::LineResult::Failed) {
        throwLineFailure();
    }
}

bool RadioLink::readSlope(RadioPanels::Slope slope) {
    const bool low = slope == RadioPanels::Slope::Low;
    ReadInput();
    SendCommand(low ? cat::kSlopeLowQuery : cat::kSlopeHighQuery);
    std::string reply;
    if (WaitReply(cat::kSlopeReplyLength, reply) == 0) {
        CommError();
        return false;
    }
    const auto value = static_cast<std::int16_t>(RequireNumber(cat::Field(reply, 3, 4)));
    (low ? state_.SlopeLow : state_.SlopeHigh) = value;
    if (panels_.slopeBar(slope) != value && !panels_.setSlopeBar(slope, value)) {
        throw LinkFailure(SerialPort::kUnknownError,
                          "the slope-tune value " + std::to_string(value) + " is outside the bar's range");
    }
    return true;
}

void RadioLink::ConnectRadio() {
    try {
        if (port_.isOpen()) {
            if (state_.LastConnectFailed == -1) {
                AcquireLink();
            }
            port_.close();
        }
        state_.LastStatusTime = static_cast<std::int32_t>(std::lround(clock_.seconds() - 10.0));
        state_.ErrorCount = 0;
        openPort();
        ReadInput();
        DetectRadio(*this);
        if (state_.LinkUp != 0 && readSlope(RadioPanels::Slope::Low) && readSlope(RadioPanels::Slope::High)) {
            state_.LastConnectFailed = 0;
        }
        ReleaseLink();
    } catch (const LinkFailure& failure) {
        reportConnectFailure(failure);
    }
}

void RadioLink::reportConnectFailure(const LinkFailure& failure) {
    const std::string device = PortDevice(state_.Comm, SerialDevicePath(config_));
    const QString where = device.empty() ? QStringLiteral("(no device)") : QString::fromStdString(device);
    dialogs_.message(QStringLiteral("Comm Initialization Error %1\n%2: %3")
                         .arg(failure.number())
                         .arg(where, QString::fromStdString(failure.what())),
                     QString::fromLatin1(kProgramTitle));
    state_.LastConnectFailed = -1;
    ReleaseLink();
}
