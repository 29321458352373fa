// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-radiosim: a simulated Tavik transceiver on a pseudo-terminal. Prints the device path first, then
// takes front-panel commands from standard input, one a line, until `quit`; at the end of input it exits
// when the input is a terminal and keeps serving otherwise. SIGTERM, SIGINT and SIGHUP end it
// cleanly, removing the link.
#include "RadioSim.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: tavik-radiosim [--link PATH] [--baud N] [--bits N] [--latency MS]\n"
    "  --link PATH   make a symbolic link to the pty at PATH and print PATH\n"
    "  --baud N      pace both directions at N baud (0, the default: no pacing)\n"
    "  --bits N      bits per character for the pacing (default 10)\n"
    "  --latency MS  the radio's think time before each answer\n"
    "Then type front-panel commands; 'help' lists them.\n";

std::optional<int> Count(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 10000000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<radiosim::Options> ParseOptions(int argc, char** argv) {
    radiosim::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const char* value = argv[++i];
        const std::optional<int> number = Count(value);
        if (flag == "--link") {
            options.linkPath = value;
        } else if (flag == "--baud" && number) {
            options.baud = *number;
        } else if (flag == "--bits" && number && *number > 0) {
            options.bitsPerCharacter = *number;
        } else if (flag == "--latency" && number) {
            options.answerLatencyMs = *number;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// SIGTERM, SIGINT and SIGHUP (its terminal closed), blocked in every thread and read from a descriptor.
int SignalDescriptor() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

std::string Trimmed(const std::string& line) {
    constexpr const char* kBlanks = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlanks);
    return first == std::string::npos ? std::string()
                                      : line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// Carries out each complete line in `input`, leaving a partial last line there; false after `quit`.
bool RunLines(radiosim::RadioSim& radio, std::string& input) {
    for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        const std::string line = Trimmed(input.substr(0, end));
        input.erase(0, end + 1);
        if (line == "quit") {
            return false;
        }
        if (!line.empty()) {
            std::cout << radio.frontPanel(line) << std::endl;
        }
    }
    return true;
}

// Serves until `quit`, a signal, or the end of input from a terminal.
void Serve(radiosim::RadioSim& radio, int signals) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    bool reading = true;
    std::string input;
    while (true) {
        pollfd watched[] = {{signals, POLLIN, 0}, {reading ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            return;
        }
        if (watched[1].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
        input.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        if (length <= 0) {
            input += '\n';
            reading = false;
        }
        if (!RunLines(radio, input) || (!reading && terminal)) {
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    const std::optional<radiosim::Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int signals = SignalDescriptor();
    try {
        radiosim::RadioSim radio(*options);
        std::cout << radio.devicePath() << std::endl;
        Serve(radio, signals);
    } catch (const std::exception& error) {
        std::cerr << "tavik-radiosim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
