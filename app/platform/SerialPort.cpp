// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPort.h"

#include "InterfaceWaits.h"

#include <QSerialPort>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>

// Runs a serial line on QSerialPort without an event loop. open() checks the settings text, opens
// the device and sets it up; pollLine() then waits with poll() and moves arrived bytes into
// QSerialPort's buffer, from which bufferedCount() and readAll() serve the caller. A hang-up sets
// hungUp_, which makes reads and writes fail until close() or the next open() clears it. Other
// threads reach in at two places: stopFd_ ends waits, and lineFd_, under its mutex, carries the
// modem lines. The header repeats Qt's error numbers without including Qt, so they are compared
// here.
static_assert(SerialPort::kUnknownError == QSerialPort::UnknownError);
static_assert(SerialPort::kNotOpenError == QSerialPort::NotOpenError);
static_assert(SerialPort::kResourceError == QSerialPort::ResourceError);

namespace {

// Words an operator can act on for a failed open; QSerialPort's own text is kept for the rest.
std::string openFailureReason(const QSerialPort& port, const std::string& device) {
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return "no such device (is the radio's serial adapter plugged in?)";
        case QSerialPort::PermissionError:
            // Qt reports missing rights and a port held by another program as the same error.
            // access() tells them apart: EACCES means missing rights, anything else is taken as a
            // busy port.
            if (::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
                return "permission denied: your user must be in the dialout group "
                       "(sudo usermod -aG dialout $USER, then log in again)";
            }
            return "device busy: another program is using this port";
        default:
            return port.errorString().toStdString();
    }
}

QSerialPort::Parity parityOf(char letter) {
    switch (letter) {
        case 'E':
            return QSerialPort::EvenParity;
        case 'O':
            return QSerialPort::OddParity;
        case 'M':
            return QSerialPort::MarkParity;
        case 'S':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

// open() refuses 1.5 before this is called, so only 1 and 2 arrive here.
QSerialPort::StopBits stopBitsOf(double bits) {
    return bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

}  // namespace

// Cuts the text at its first three commas and then checks field by field. In "4800,N,8,1" the
// commas are at 4, 6 and 8, which gives "4800", "N", "8" and "1". A fourth comma would stay in the
// stop field, which then matches none of the allowed values.
std::optional<LineSettings> ParseLineSettings(std::string_view settings) {
    LineSettings line;
    const size_t first = settings.find(',');
    // After a missing comma, npos + 1 wraps to 0 and the search starts over; this does no harm
    // because all three positions are tested before one is used.
    const size_t second = settings.find(',', first + 1);
    const size_t third = settings.find(',', second + 1);
    if (first == std::string_view::npos || second == std::string_view::npos ||
        third == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view baud = settings.substr(0, first);
    const std::string_view parity = settings.substr(first + 1, second - first - 1);
    const std::string_view data = settings.substr(second + 1, third - second - 1);
    const std::string_view stop = settings.substr(third + 1);
    // from_chars accepts no leading space or plus sign and reports a number too large for int, so
    // such rates are refused here; zero and negative rates fail the second test.
    if (std::from_chars(baud.data(), baud.data() + baud.size(), line.baud).ec != std::errc() ||
        line.baud <= 0) {
        return std::nullopt;
    }
    if (parity.size() != 1 || std::string_view("EMNOS").find(parity[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    line.parity = parity[0];
    // 4 data bits, like 1.5 stop bits below, are valid in the text although open() refuses them,
    // so the operator is told what Linux ports take instead of that the text is wrong.
    if (data.size() != 1 || data[0] < '4' || data[0] > '8') {
        return std::nullopt;
    }
    line.dataBits = data[0] - '0';
    if (stop == "1") {
        line.stopBits = 1;
    } else if (stop == "1.5") {
        line.stopBits = 1.5;
    } else if (stop == "2") {
        line.stopBits = 2;
    } else {
        return std::nullopt;
    }
    return line;
}

// The eventfd lasts as long as the object, not as long as one opening, so after stopWaits() a port
// opened later does not wait either. Should it not be made, poll() ignores the descriptor -1 and
// waits end by their time alone.
QtSerialPort::QtSerialPort() : stopFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

QtSerialPort::~QtSerialPort() {
    close();
    if (stopFd_ >= 0) {
        ::close(stopFd_);
    }
}

std::optional<SerialPort::OpenError> QtSerialPort::open(const std::string& device,
                                                        const std::string& settings) {
    // The earlier port goes first, so a failed open leaves the object closed, whatever it held
    // before.
    close();
    device_ = device;
    const std::optional<LineSettings> line = ParseLineSettings(settings);
    if (device.empty()) {
        return OpenError{QSerialPort::DeviceNotFoundError, "no serial device is configured"};
    }
    if (!line) {
        return OpenError{QSerialPort::UnsupportedOperationError,
                         "the settings \"" + settings + "\" are not valid"};
    }
    // termios knows 5 to 8 data bits and 1 or 2 stop bits; QSerialPort would quietly use others.
    if (line->dataBits < 5 || line->stopBits == 1.5) {
        return OpenError{QSerialPort::UnsupportedOperationError, "the port refuses the settings " + settings +
                                                                     ": Linux serial ports take 5 to 8 data "
                                                                     "bits and 1 or 2 stop bits"};
    }
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        // Number and text are both taken from the port, so they are read before it is destroyed.
        OpenError error{port_->error(), openFailureReason(*port_, device)};
        port_.reset();
        return error;
    }
    const int fd = static_cast<int>(port_->handle());
    {
        // setDtr() below needs lineFd_ and takes this same mutex, so the descriptor is stored
        // first and the lock ends with the block; holding it longer would deadlock.
        const std::lock_guard lock(lineMutex_);
        lineFd_ = fd;
    }
    // Opening a tty raises DTR, which keys a transmitter wired to it: lower it before anything else.
    setDtr(false);

    ::ioctl(fd, TIOCEXCL);
    termios attributes{};
    if (::tcgetattr(fd, &attributes) == 0) {
        attributes.c_cflag |= HUPCL;  // the kernel drops DTR at the last close, also after a crash
        ::tcsetattr(fd, TCSANOW, &attributes);
    }

    // The chain stops at the first refused setting, so the error read below belongs to that one.
    const bool accepted = port_->setBaudRate(line->baud) && port_->setParity(parityOf(line->parity)) &&
                          port_->setDataBits(static_cast<QSerialPort::DataBits>(line->dataBits)) &&
                          port_->setStopBits(stopBitsOf(line->stopBits));
    if (!accepted) {
        OpenError error{port_->error(), "the port refuses the settings " + settings + ": " +
                                            port_->errorString().toStdString()};
        // Unlike the failed open above, lineFd_ is already set here, so close() must withdraw it
        // along with the port.
        close();
        return error;
    }
    // The settings above rewrite the line attributes; keep hang-up on close set.
    if (::tcgetattr(fd, &attributes) == 0) {
        attributes.c_cflag |= HUPCL;
        ::tcsetattr(fd, TCSANOW, &attributes);
    }
    return std::nullopt;
}

void QtSerialPort::close() {
    {
        // The descriptor is withdrawn before the port closes it. A modem line call on another
        // thread either finishes first or finds -1; otherwise it could act on a number the system
        // has since given to another file.
        const std::lock_guard lock(lineMutex_);
        lineFd_ = -1;
    }
    port_.reset();
    hungUp_ = false;
}

bool QtSerialPort::isOpen() const {
    return port_ != nullptr && port_->isOpen();
}

SerialPort::OpenError QtSerialPort::lastFailure() const {
    if (!isOpen()) {
        return {QSerialPort::NotOpenError, "the port is not open"};
    }
    // pollLine() finds a hang-up by itself and QSerialPort may hold no error for it, so it is
    // reported ahead of the port's own.
    if (hungUp_) {
        return {QSerialPort::ResourceError, "the line was hung up (adapter unplugged or radio switched off?)"};
    }
    return {port_->error(), port_->errorString().toStdString()};
}

// Needs a port, so callers test isOpen() first. A timeout is not in the list: a slow line has not
// failed.
bool QtSerialPort::lineFailed() const {
    const QSerialPort::SerialPortError error = port_->error();
    return hungUp_ || error == QSerialPort::ResourceError || error == QSerialPort::NotOpenError ||
           error == QSerialPort::WriteError || error == QSerialPort::ReadError;
}

bool QtSerialPort::write(std::string_view text) {
    if (!isOpen() || lineFailed()) {
        return false;
    }
    bool written =
        port_->write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    // write() only fills QSerialPort's buffer and no event loop empties it, so the text leaves
    // during these waits. Each may take a second; the loop goes on while bytes leave, and a wait
    // in which none do ends it as a failure.
    while (written && port_->bytesToWrite() > 0) {
        NoteDeviceWait(DeviceWait::Serial);
        written = port_->waitForBytesWritten(1000);
    }
    if (!written || lineFailed()) {
        pollLine(0);  // a write fails on a hung-up line: say so
        return false;
    }
    return true;
}

// A hung-up line stays readable for ever: it is noted as failed at once, so no caller waits in a loop.
bool QtSerialPort::pollLine(int msecs) {
    pollfd watched[] = {{static_cast<int>(port_->handle()), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // A negative time would make poll() wait without limit, so it is raised to 0. A timeout, a
    // failed poll or stopped waits return false without judging the line.
    if (::poll(watched, 2, std::max(msecs, 0)) <= 0 || watched[1].revents != 0) {
        return false;
    }
    const short events = watched[0].revents;
    const qint64 before = port_->bytesAvailable();
    if ((events & POLLIN) != 0) {
        port_->waitForReadyRead(0);
        // With a time of 0 the call above can end as a timeout, which says nothing about the line;
        // it is cleared so that lastFailure() does not report it.
        if (port_->error() == QSerialPort::TimeoutError) {
            port_->clearError();
        }
    }
    const bool arrived = port_->bytesAvailable() > before;
    // Readable without new bytes is the end of the line. With 5 bytes buffered before, 8 after
    // means 3 arrived, while still 5 after POLLIN means a hang-up. Bytes can also come together
    // with a hang-up: then this returns true and hungUp_ is set as well.
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0 || ((events & POLLIN) != 0 && !arrived)) {
        hungUp_ = true;
    }
    return arrived;
}

int QtSerialPort::bufferedCount() {
    if (!isOpen() || lineFailed()) {
        return -1;
    }
    // Take in what the device already holds without waiting.
    while (pollLine(0)) {
    }
    // The loop above may itself have found the line hung up, so failure is tested again.
    return lineFailed() ? -1 : static_cast<int>(port_->bytesAvailable());
}

std::string QtSerialPort::readAll() {
    // Called for its effect as well: it moves what the device holds into the buffer. A failed line
    // gives an empty text just as a quiet one does; only bufferedCount() tells them apart.
    if (bufferedCount() < 0) {
        return {};
    }
    return port_->readAll().toStdString();
}

// Only new arrivals end the wait early. Characters already in the buffer do not, so a caller must
// look at bufferedCount() before waiting.
bool QtSerialPort::waitForInput(int msecs) {
    if (!isOpen() || lineFailed()) {
        return false;
    }
    NoteDeviceWait(DeviceWait::Serial);
    return pollLine(msecs);
}

void QtSerialPort::stopWaits() {
    // An eventfd takes exactly eight bytes. Its counter is not read back anywhere, so it stays
    // readable and each later poll returns at once; calling this again changes nothing.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
}

// The modem lines are set on the descriptor itself, so any thread can set them while the link's
// thread waits on the line.
SerialPort::LineResult QtSerialPort::setModemLine(int line, bool on) {
    const std::lock_guard lock(lineMutex_);
    if (lineFd_ < 0) {
        return LineResult::Failed;
    }
    // These requests set or clear only the bits given in `line`, so switching RTS leaves DTR as it
    // is.
    if (::ioctl(lineFd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0) {
        return LineResult::Done;
    }
    // A pseudo-terminal or a bare adapter has no modem lines: the ioctl is refused as unsupported.
    return errno == ENOTTY || errno == EINVAL ? LineResult::NoModemLines : LineResult::Failed;
}

SerialPort::LineResult QtSerialPort::setRts(bool on) {
    return setModemLine(TIOCM_RTS, on);
}

SerialPort::LineResult QtSerialPort::setDtr(bool on) {
    return setModemLine(TIOCM_DTR, on);
}
