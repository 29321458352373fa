#include "SerialPort.h"

#include <QSerialPort>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>

static_assert(SerialPort::kUnknownError == QSerialPort::UnknownError);
static_assert(SerialPort::kNotOpenError == QSerialPort::NotOpenError);

namespace {

// Words an operator can act on for a failed open; QSerialPort's own text is kept for the rest.
std::string openFailureReason(const QSerialPort& port, const std::string& device) {
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return "no such device (is the radio's serial adapter plugged in?)";
        case QSerialPort::PermissionError:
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

QSerialPort::StopBits stopBitsOf(double bits) {
    return bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

}  // namespace

std::optional<LineSettings> ParseLineSettings(std::string_view settings) {
    LineSettings line;
    const size_t first = settings.find(',');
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
    if (std::from_chars(baud.data(), baud.data() + baud.size(), line.baud).ec != std::errc() ||
        line.baud <= 0) {
        return std::nullopt;
    }
    if (parity.size() != 1 || std::string_view("EMNOS").find(parity[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    line.parity = parity[0];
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

QtSerialPort::QtSerialPort() : port_(std::make_unique<QSerialPort>()) {}

QtSerialPort::~QtSerialPort() {
    close();
}

std::optional<SerialPort::OpenError> QtSerialPort::open(const std::string& device,
                                                        const std::string& settings) {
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
    port_->setPortName(QString::fromStdString(device));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        OpenError error{port_->error(), openFailureReason(*port_, device)};
        port_->clearError();
        return error;
    }
    // Opening a tty raises DTR, which keys a transmitter wired to it: lower it before anything else.
    setDtr(false);

    const int fd = static_cast<int>(port_->handle());
    ::ioctl(fd, TIOCEXCL);
    termios attributes{};
    if (::tcgetattr(fd, &attributes) == 0) {
        attributes.c_cflag |= HUPCL;  // the kernel drops DTR at the last close, also after a crash
        ::tcsetattr(fd, TCSANOW, &attributes);
    }

    const bool accepted = port_->setBaudRate(line->baud) && port_->setParity(parityOf(line->parity)) &&
                          port_->setDataBits(static_cast<QSerialPort::DataBits>(line->dataBits)) &&
                          port_->setStopBits(stopBitsOf(line->stopBits));
    if (!accepted) {
        OpenError error{port_->error(), "the port refuses the settings " + settings + ": " +
                                            port_->errorString().toStdString()};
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
    if (port_->isOpen()) {
        port_->close();
    }
    port_->clearError();
}

bool QtSerialPort::isOpen() const {
    return port_->isOpen();
}

SerialPort::OpenError QtSerialPort::lastFailure() const {
    if (!port_->isOpen()) {
        return {QSerialPort::NotOpenError, "the port is not open"};
    }
    return {port_->error(), port_->errorString().toStdString()};
}

bool QtSerialPort::lineFailed() const {
    const QSerialPort::SerialPortError error = port_->error();
    return error == QSerialPort::ResourceError || error == QSerialPort::NotOpenError ||
           error == QSerialPort::WriteError || error == QSerialPort::ReadError;
}

bool QtSerialPort::write(std::string_view text) {
    if (!port_->isOpen() || lineFailed()) {
        return false;
    }
    if (port_->write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        return false;
    }
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(1000)) {
            return false;
        }
    }
    return !lineFailed();
}

int QtSerialPort::bufferedCount() {
    if (!port_->isOpen() || lineFailed()) {
        return -1;
    }
    // Take in what the device already holds without waiting.
    while (port_->waitForReadyRead(0)) {
    }
    if (port_->error() == QSerialPort::TimeoutError) {
        port_->clearError();
    }
    return lineFailed() ? -1 : static_cast<int>(port_->bytesAvailable());
}

std::string QtSerialPort::readAll() {
    if (bufferedCount() < 0) {
        return {};
    }
    return port_->readAll().toStdString();
}

bool QtSerialPort::waitForInput(int msecs) {
    if (!port_->isOpen() || lineFailed()) {
        return false;
    }
    const bool arrived = port_->waitForReadyRead(std::max(msecs, 0));
    if (port_->error() == QSerialPort::TimeoutError) {
        port_->clearError();
    }
    return arrived;
}

namespace {

SerialPort::LineResult lineResult(QSerialPort& port, bool done) {
    if (done) {
        return SerialPort::LineResult::Done;
    }
    const QSerialPort::SerialPortError error = port.error();
    port.clearError();
    // A pseudo-terminal or a bare adapter has no modem lines: the ioctl is refused as unsupported.
    return error == QSerialPort::UnsupportedOperationError ? SerialPort::LineResult::NoModemLines
                                                           : SerialPort::LineResult::Failed;
}

}  // namespace

SerialPort::LineResult QtSerialPort::setRts(bool on) {
    if (!port_->isOpen()) {
        return LineResult::Failed;
    }
    return lineResult(*port_, port_->setRequestToSend(on));
}

SerialPort::LineResult QtSerialPort::setDtr(bool on) {
    if (!port_->isOpen()) {
        return LineResult::Failed;
    }
    return lineResult(*port_, port_->setDataTerminalReady(on));
}
