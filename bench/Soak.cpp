// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resources over a long run. The whole program from StartUp, its real windows on the
// offscreen platform, linked over a pty to tavik-radiosim in a process of its own paced at 4800 baud,
// with the METER window open and the 3-D display on Loop capturing 256-point blocks at 11025 Hz from the
// private server while tavik-tone plays into its sink. Every INTERVAL seconds a sample: VmRSS and its
// anonymous part (RssAnon: the rest is mapped files, which the kernel may drop and read again), the heap
// malloc has handed out, the CPU time (getrusage, every thread) as a share of one core over the
// interval, the open descriptors and the threads, and the work done in the interval (waterfall rows
// painted, status polls and meter readings the link reported), so a stall shows as missing work and not
// as a good figure. At the end: RSS after the warm-up and at the end, its growth per hour as the
// least-squares slope over the samples after the warm-up (and the same for the anonymous part and the heap),
// the CPU share's mean and spread over those samples, and the descriptors' least and most.
//   usage: tavik-bench-soak [--minutes N] [--interval S] [--warm-up M]   (defaults 60, 30 and 5;
//          run under scripts/pulse-server's private server)
#include "CpuTime.h"
#include "ProcessStatus.h"
#include "Program.h"
#include "RadioSimProcess.h"
#include "ScriptedDialogs.h"
#include "SoundSupport.h"
#include "StartUp.h"
#include "ToneProcess.h"
#include "WaterfallRows.h"
#include "config/ConfigRecord.h"
#include "panels/MeterWindow.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "spectrum/Spec3DWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 256;
constexpr int kRate = 11025;

struct Options {
    double minutes = 60;
    double interval = 30;
    double warmUp = 5;  // minutes
};

// One look at the process, and the work done since the look before.
struct Sample {
    double minutes = 0;  // since the soak began
    long rssKb = 0;
    long anonKb = 0;
    long heapKb = 0;
    double cpuShare = 0;  // of one core, over the interval
    int descriptors = 0;
    int threads = 0;
    long rows = 0;
    long statusPolls = 0;
    long meterReadings = 0;
};

// The open descriptors, not counting the one that lists them.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count - 1;
}

// What the program has done so far, counted on the interface thread.
struct Work {
    long rows = 0;
    long statusPolls = 0;
    long meterReadings = 0;
};

class Sampler {
public:
    Sampler() { clock_.start(); }

    Sample take(const Work& work) {
        const double cpu = CpuSeconds();
        const double seconds = clock_.nsecsElapsed() / 1e9;
        Sample sample;
        sample.minutes = seconds / 60;
        sample.rssKb = StatusField("VmRSS");
        sample.anonKb = StatusField("RssAnon");
        sample.heapKb = static_cast<long>(mallinfo2().uordblks / 1024);
        sample.cpuShare = lastSeconds_ > 0 ? (cpu - lastCpu_) / (seconds - lastSeconds_) : std::nan("");
        sample.descriptors = OpenDescriptors();
        sample.threads = static_cast<int>(StatusField("Threads"));
        sample.rows = work.rows - last_.rows;
        sample.statusPolls = work.statusPolls - last_.statusPolls;
        sample.meterReadings = work.meterReadings - last_.meterReadings;
        lastCpu_ = cpu;
        lastSeconds_ = seconds;
        last_ = work;
        return sample;
    }

private:
    QElapsedTimer clock_;
    double lastCpu_ = 0;
    double lastSeconds_ = 0;
    Work last_;
};

void PrintHeader() {
    std::printf("%7s | %9s %9s %9s | %7s | %4s %7s | %6s %6s %6s\n", "minute", "RSS kB", "anon kB", "heap kB",
                "CPU %", "fds", "threads", "rows", "polls", "meters");
}

void PrintSample(const Sample& s) {
    char cpu[16] = "-";  // none for the first sample
    if (!std::isnan(s.cpuShare)) {
        std::snprintf(cpu, sizeof cpu, "%.2f", 100 * s.cpuShare);
    }
    std::printf("%7.1f | %9ld %9ld %9ld | %7s | %4d %7d | %6ld %6ld %6ld\n", s.minutes, s.rssKb, s.anonKb,
                s.heapKb, cpu, s.descriptors, s.threads, s.rows, s.statusPolls, s.meterReadings);
    std::fflush(stdout);
}

// The least-squares slope of `value` against the sample's minute, per hour.
template <typename Value>
double SlopePerHour(const std::vector<Sample>& samples, Value value) {
    double meanX = 0;
    double meanY = 0;
    for (const Sample& s : samples) {
        meanX += s.minutes / 60;
        meanY += static_cast<double>(value(s));
    }
    meanX /= samples.size();
    meanY /= samples.size();
    double covariance = 0;
    double variance = 0;
    for (const Sample& s : samples) {
        const double dx = s.minutes / 60 - meanX;
        covariance += dx * (static_cast<double>(value(s)) - meanY);
        variance += dx * dx;
    }
    return variance > 0 ? covariance / variance : 0;
}

struct Spread {
    double mean = 0;
    double deviation = 0;  // standard
    double least = 0;
    double most = 0;
};

Spread CpuSpread(const std::vector<Sample>& samples) {
    Spread spread{0, 0, samples.front().cpuShare, samples.front().cpuShare};
    for (const Sample& s : samples) {
        spread.mean += s.cpuShare / samples.size();
        spread.least = std::min(spread.least, s.cpuShare);
        spread.most = std::max(spread.most, s.cpuShare);
    }
    for (const Sample& s : samples) {
        spread.deviation += (s.cpuShare - spread.mean) * (s.cpuShare - spread.mean) / samples.size();
    }
    spread.deviation = std::sqrt(spread.deviation);
    return spread;
}

// The work a second over `seconds`, and how many intervals lacked some kind of it.
void PrintWork(const std::vector<Sample>& samples, double seconds) {
    long rows = 0;
    long polls = 0;
    long meters = 0;
    int lacking = 0;
    for (const Sample& s : samples) {
        rows += s.rows;
        polls += s.statusPolls;
        meters += s.meterReadings;
        lacking += s.rows == 0 || s.statusPolls == 0 || s.meterReadings == 0;
    }
    std::printf(
        "work: %.1f rows/s (the audio's %.1f), %.2f status polls/s, %.2f meter readings/s; "
        "intervals missing some: %d\n",
        rows / seconds, static_cast<double>(kRate) / kBlock, polls / seconds, meters / seconds, lacking);
}

// The samples after the warm-up; the first sample, at the start, has no interval and never counts.
void PrintSummary(const std::vector<Sample>& all, const Options& options) {
    const auto warm = std::find_if(all.begin() + 1, all.end(),
                                   [&](const Sample& s) { return s.minutes >= options.warmUp; });
    const std::vector<Sample> steady(warm, all.end());
    if (steady.size() < 2) {
        std::printf("too few samples after the warm-up of %g min\n", options.warmUp);
        return;
    }
    const double rssSlope = SlopePerHour(steady, [](const Sample& s) { return s.rssKb; });
    const double anonSlope = SlopePerHour(steady, [](const Sample& s) { return s.anonKb; });
    const double heapSlope = SlopePerHour(steady, [](const Sample& s) { return s.heapKb; });
    const Spread cpu = CpuSpread(steady);
    const auto [fewest, most] =
        std::minmax_element(all.begin(), all.end(),
                            [](const Sample& a, const Sample& b) { return a.descriptors < b.descriptors; });

    std::printf("\nwarm-up %g min; %zu samples after it, to minute %.1f\n", options.warmUp, steady.size(),
                steady.back().minutes);
    std::printf("RSS after the warm-up %ld kB, at the end %ld kB, growth %.0f kB/hour (least squares)\n",
                steady.front().rssKb, steady.back().rssKb, rssSlope);
    std::printf("anonymous after the warm-up %ld kB, at the end %ld kB, growth %.0f kB/hour\n",
                steady.front().anonKb, steady.back().anonKb, anonSlope);
    std::printf("heap in use after the warm-up %ld kB, at the end %ld kB, growth %.0f kB/hour\n",
                steady.front().heapKb, steady.back().heapKb, heapSlope);
    std::printf("CPU of one core: mean %.2f %%, standard deviation %.2f %%, least %.2f %%, most %.2f %%\n",
                100 * cpu.mean, 100 * cpu.deviation, 100 * cpu.least, 100 * cpu.most);
    std::printf("descriptors: %d to %d; threads at the end %d\n", fewest->descriptors, most->descriptors,
                all.back().threads);
    PrintWork(steady, 60 * (steady.back().minutes - (warm - 1)->minutes));
    std::printf("goal: RSS growth under 1024 kB/hour: %s\n", rssSlope < 1024 ? "met" : "NOT met");
}

Options ParseOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    const QCommandLineOption minutes("minutes", "length of the run", "N", "60");
    const QCommandLineOption interval("interval", "seconds between samples", "S", "30");
    const QCommandLineOption warmUp("warm-up", "minutes left out of the slope", "M", "5");
    parser.addOptions({minutes, interval, warmUp});
    parser.addHelpOption();
    parser.process(app);
    return {std::max(parser.value(minutes).toDouble(), 0.1), std::max(parser.value(interval).toDouble(), 1.0),
            std::max(parser.value(warmUp).toDouble(), 0.0)};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const Options options = ParseOptions(app);

    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QString link = folder.filePath(QStringLiteral("radio"));
    const RadioSimProcess radio(link);
    if (!radio.error().isEmpty()) {
        std::cerr << radio.error().toStdString() << '\n';
        return 1;
    }
    const ToneProcess tone;
    if (!tone.error().isEmpty()) {
        std::cerr << "no tone: " << tone.error().toStdString() << '\n';
        return 1;
    }

    auto scripted = std::make_unique<ScriptedDialogs>();
    const ScriptedDialogs& dialogs = *scripted;
    Program program(std::make_unique<QtSerialPort>(), std::move(scripted), std::make_unique<PulseWaveIn>());
    // The configuration StartUp loads: the radio's pty and the sound format, as the operator saved them.
    program.comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(program.configuration.Record(), link.toStdString());
    program.wave = PcmFormat(kRate, 16, 1);
    program.configuration.SaveConfiguration();

    QEventLoop starting;
    StartUp(program, [&starting] { starting.quit(); });
    starting.exec();
    if (program.link.report().state != LinkState::Linked) {
        std::cerr << "no link to the simulated radio\n";
        return 1;
    }

    Work work;
    QObject context;
    QObject::connect(&program.model, &RadioModel::statusChanged, &context, [&work] { ++work.statusPolls; });
    QObject::connect(&program.model, &RadioModel::transmitMeterChanged, &context,
                     [&work] { ++work.meterReadings; });
    program.windows.show<MeterWindow>();
    auto& waterfall = program.windows.show<Spec3DWindow>();
    waterfall.findChild<QCheckBox*>("Continue")->setChecked(true);
    waterfall.findChild<QPushButton*>("StartSpec")->click();
    WaterfallRows rows(waterfall);
    rows.start();

    std::printf("tavik-bench-soak: %g min, a sample every %g s, warm-up %g min\n", options.minutes,
                options.interval, options.warmUp);
    PrintHeader();
    Sampler sampler;
    std::vector<Sample> samples{sampler.take(work)};
    PrintSample(samples.back());
    QEventLoop soak;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, [&] {
        work.rows = rows.counted();
        samples.push_back(sampler.take(work));
        PrintSample(samples.back());
        if (samples.back().minutes >= options.minutes) {
            soak.quit();
        }
    });
    sampling.start(static_cast<int>(options.interval * 1000));
    soak.exec();

    PrintSummary(samples, options);
    std::printf("waterfall still running: %s; boxes shown: %s\n", waterfall.running() ? "yes" : "NO",
                dialogs.titles().join(QStringLiteral(", ")).toStdString().c_str());
    return 0;
}
