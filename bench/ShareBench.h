// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the sharing benchmarks share: a series of times, a failure that ends the run, and a network
// client on the interface thread that waits for each answer.
#include "ProgramRig.h"

#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Series {
    std::vector<double> seconds;

    void add(double value) { seconds.push_back(value); }
    double median() {
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    }
    double largest() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

class Client {
public:
    explicit Client(quint16 port) {
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        if (!ProgramRig::waitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; })) {
            fail("no connection to the server");
        }
    }
    // Sends the line at the simulator's time `sent` and returns its answer of `lines` lines. The wait
    // blocks this thread, so the answer is seen the moment it comes; the server and the link run beside it.
    std::string ask(const std::string& line, double& sent, int lines = 1) {
        sent = radiosim::RadioSim::now();
        socket_.write((line + "\n").c_str());
        socket_.flush();
        std::string answer;
        for (int i = 0; i < lines; ++i) {
            while (!socket_.canReadLine()) {
                if (!socket_.waitForReadyRead(5000)) {
                    fail("no answer from the server");
                }
            }
            answer += socket_.readLine().toStdString();
        }
        return answer;
    }

private:
    QTcpSocket socket_;
};
