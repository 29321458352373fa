// tavik-tone: plays a steady sine into a PulseAudio sink, by default the private server's null sink, so
// the analyser capturing from the sink's monitor shows it. Says so on standard output once the stream
// plays; SIGINT, SIGTERM and SIGHUP end it cleanly.
#include "TonePlayer.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: tavik-tone [--sink NAME] [--rate HZ] [--amplitude A] FREQUENCY_HZ\n"
    "Plays a sine of FREQUENCY_HZ into a sink of the PulseAudio server PULSE_SERVER names until\n"
    "interrupted (Ctrl+C, SIGTERM).\n"
    "  --sink NAME      the sink to play into (default tavik_null, the null sink of scripts/pulse-server)\n"
    "  --rate HZ        the stream's sample rate, 8000 to 192000 (default 44100)\n"
    "  --amplitude A    the peak as a fraction of full scale, above 0 up to 1 (default 0.25)\n"
    "FREQUENCY_HZ is above 0 and below half the rate.\n";

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

struct Options {
    std::string sink = kTavikNullSink;
    int rate = 44100;
    double amplitude = 0.25;
    double hz = 0;
};

std::optional<double> Number(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The options, or the reason they are wrong.
std::optional<Options> Parse(int argc, char** argv, std::string& problem) {
    Options options;
    std::optional<double> hz;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!argument.starts_with("--")) {
            if (hz) {
                problem = "one frequency only, not '" + argument + "' as well";
                return std::nullopt;
            }
            hz = Number(argument);
            if (!hz || *hz <= 0) {
                problem = "the frequency is a number of hertz above 0, not '" + argument + "'";
                return std::nullopt;
            }
            continue;
        }
        if (argument != "--sink" && argument != "--rate" && argument != "--amplitude") {
            problem = "unknown option '" + argument + "'";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            problem = argument + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        const std::optional<double> number = Number(value);
        if (argument == "--sink") {
            options.sink = value;
        } else if (argument == "--rate") {
            if (!number || *number != std::floor(*number) || *number < kMinRate || *number > kMaxRate) {
                problem = "--rate takes a whole number of hertz from 8000 to 192000, not '" + value + "'";
                return std::nullopt;
            }
            options.rate = static_cast<int>(*number);
        } else {
            if (!number || *number <= 0 || *number > 1) {
                problem = "--amplitude takes a fraction of full scale above 0 up to 1, not '" + value + "'";
                return std::nullopt;
            }
            options.amplitude = *number;
        }
    }
    if (!hz) {
        problem = "no frequency given";
        return std::nullopt;
    }
    if (*hz >= options.rate / 2.0) {
        problem = "the frequency must be below half the rate of " + std::to_string(options.rate) + " Hz";
        return std::nullopt;
    }
    options.hz = *hz;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    std::string problem;
    const std::optional<Options> options = Parse(argc, argv, problem);
    if (!options) {
        std::cerr << "tavik-tone: " << problem << "\n" << kUsage;
        return 2;
    }

    // Blocked before the player's thread starts, so only the wait below takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const double peak = options->amplitude * 32767;
    const TonePlayer tone(options->hz, options->rate, peak, peak, options->sink);
    if (!tone.playing()) {
        std::cerr << "tavik-tone: cannot play into sink '" << options->sink << "': " << tone.error() << "\n";
        return 1;
    }
    std::cout << "tavik-tone: playing " << options->hz << " Hz into " << options->sink << " at " << options->rate
              << " Hz" << std::endl;

    // A signal ends it; the check between waits sees a stream the server dropped.
    const timespec check{0, 200'000'000};
    while (sigtimedwait(&signals, nullptr, &check) < 0) {
        if (!tone.playing()) {
            std::cerr << "tavik-tone: the stream into '" << options->sink << "' ended: " << tone.error() << "\n";
            return 1;
        }
    }
    return 0;
}
