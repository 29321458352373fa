// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-tone: plays a steady sine, white noise, or a sine in noise into a PulseAudio sink, by default the
// private server's null sink, so the analyser capturing from the sink's monitor shows it. Says so on
// standard output once the stream plays; SIGINT, SIGTERM and SIGHUP end it cleanly.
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

// Turns the command line into checked options, keeps one TonePlayer alive until a signal arrives,
// and reports the outcome as the exit status: 2 for bad arguments, 1 for a stream that cannot
// start or ends by itself, 0 after a signal or a help request. Parse checks each argument as it
// comes and the combinations once all are read. The sound is made on the player's own thread, so
// the main thread only waits and looks at playing() from time to time.
constexpr const char* kUsage =
    "usage: tavik-tone [--sink NAME] [--rate HZ] [--amplitude A] [--noise A] [FREQUENCY_HZ]\n"
    "Plays a sine of FREQUENCY_HZ, with white noise added when --noise is given, into a sink of the\n"
    "PulseAudio server PULSE_SERVER names until interrupted (Ctrl+C, SIGTERM).\n"
    "  --sink NAME      the sink to play into (default tavik_null, the null sink of scripts/pulse-server)\n"
    "  --rate HZ        the stream's sample rate, 8000 to 192000 (default 44100)\n"
    "  --amplitude A    the sine's peak as a fraction of full scale, above 0 up to 1 (default 0.25)\n"
    "  --noise A        add Gaussian white noise of RMS A, a fraction of full scale above 0 up to 1\n"
    "                   (default none); the sum is clipped at full scale\n"
    "FREQUENCY_HZ is 0 or more and below half the rate; with --noise, 0 or leaving it out plays the\n"
    "noise alone.\n";

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

struct Options {
    std::string sink = kTavikNullSink;
    int rate = 44100;
    double amplitude = 0.25;
    double noise = 0;  // RMS as a fraction of full scale; 0: none
    double hz = 0;
};

// Accepts text only if strtod consumes all of it: "1e3" gives 1000, while "", "440x", "inf" and
// "nan" give nothing. errno is cleared first because strtod sets it on a range error but never
// resets it.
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
    // Kept apart from options.hz so that a frequency left out can be told from a 0 that was typed;
    // the two get different messages below.
    std::optional<double> hz;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only a double dash marks an option, so "-5" is read as a frequency and refused as
        // negative.
        if (!argument.starts_with("--")) {
            if (hz) {
                problem = "one frequency only, not '" + argument + "' as well";
                return std::nullopt;
            }
            hz = Number(argument);
            if (!hz || *hz < 0) {
                problem = "the frequency is a number of hertz, 0 or more, not '" + argument + "'";
                return std::nullopt;
            }
            continue;
        }
        if (argument != "--sink" && argument != "--rate" && argument != "--amplitude" &&
            argument != "--noise") {
            problem = "unknown option '" + argument + "'";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            problem = argument + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        // Parsed for every option, but --sink ignores the result, so a sink name need not be a
        // number.
        const std::optional<double> number = Number(value);
        if (argument == "--sink") {
            options.sink = value;
        } else if (argument == "--rate") {
            // The range is tested on the double, so the cast below always fits an int. "44100.5"
            // fails the floor test, while "4.41e4" passes.
            if (!number || *number != std::floor(*number) || *number < kMinRate || *number > kMaxRate) {
                problem = "--rate takes a whole number of hertz from 8000 to 192000, not '" + value + "'";
                return std::nullopt;
            }
            options.rate = static_cast<int>(*number);
        } else {
            // Shared by --amplitude and --noise. An explicit 0 is refused for both, so a noise of
            // 0 after the loop can only mean that --noise was not given.
            if (!number || *number <= 0 || *number > 1) {
                problem = argument + " takes a fraction of full scale above 0 up to 1, not '" + value + "'";
                return std::nullopt;
            }
            (argument == "--amplitude" ? options.amplitude : options.noise) = *number;
        }
    }
    if (options.noise == 0) {
        if (!hz) {
            problem = "no frequency given, and no --noise";
            return std::nullopt;
        }
        if (*hz == 0) {
            problem = "a frequency of 0 plays nothing without --noise";
            return std::nullopt;
        }
    }
    options.hz = hz.value_or(0);
    // Tested after the loop because --rate may follow the frequency. Dividing by 2.0 keeps the
    // half of an odd rate: 11025 gives a limit of 5512.5. The limit itself is refused, so 22050
    // fails at 44100.
    if (options.hz >= options.rate / 2.0) {
        problem = "the frequency must be below half the rate of " + std::to_string(options.rate) + " Hz";
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before parsing, so it wins even when other arguments are wrong.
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

    // Fractions are scaled by the largest positive 16-bit sample: the default 0.25 gives a peak of
    // 8191.75, and 1 reaches full scale without clipping. Both channels get the same peak.
    const double peak = options->amplitude * 32767;
    const TonePlayer tone(options->hz, options->rate, peak, peak, options->sink,
                          ToneNoise{.rms = options->noise * 32767});
    // The player reports a failed start through its state instead of throwing, so this must be
    // checked before announcing that it plays.
    if (!tone.playing()) {
        std::cerr << "tavik-tone: cannot play into sink '" << options->sink << "': " << tone.error() << "\n";
        return 1;
    }
    std::cout << "tavik-tone: playing ";
    if (options->hz > 0) {
        // With both parts the line reads, for example, "playing 1000 Hz in noise of RMS 0.1"; with
        // noise alone the frequency is left out.
        std::cout << options->hz << " Hz" << (options->noise > 0 ? " in " : "");
    }
    if (options->noise > 0) {
        std::cout << "noise of RMS " << options->noise;
    }
    // std::endl flushes, so a script reading this through a pipe sees the line as soon as the
    // stream plays.
    std::cout << " into " << options->sink << " at " << options->rate << " Hz" << std::endl;

    // A signal ends it; the check between waits sees a stream the server dropped.
    const timespec check{0, 200'000'000};
    // Returns the signal's number, or -1 when 200 ms pass without one, so a lost stream is noticed
    // within about that time.
    while (sigtimedwait(&signals, nullptr, &check) < 0) {
        if (!tone.playing()) {
            std::cerr << "tavik-tone: the stream into '" << options->sink << "' ended: " << tone.error() << "\n";
            return 1;
        }
    }
    // Returning destroys the player, which stops and joins its thread before the process exits.
    return 0;
}
