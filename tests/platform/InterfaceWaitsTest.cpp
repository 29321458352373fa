// SPDX-License-Identifier: GPL-3.0-or-later
// The wait routines tell a wait on the interface thread from one beside it, so a count of zero in the
// other tests means the windows never waited, not that nothing was counted.
#include "RadioSim.h"
#include "platform/InterfaceWaits.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"

#include <gtest/gtest.h>
#include <QtGlobal>

#include <functional>
#include <thread>

namespace {

// How many waits of the kind `wait` counted on the interface thread while `job` ran, there or on a
// thread of its own.
long CountedWhile(DeviceWait wait, bool onInterfaceThread, const std::function<void()>& job) {
    const long before = InterfaceThreadWaits(wait);
    if (onInterfaceThread) {
        job();
    } else {
        std::thread(job).join();
    }
    return InterfaceThreadWaits(wait) - before;
}

TEST(InterfaceWaitsTest, TheSerialLinesWaitCountsOnTheInterfaceThreadAlone) {
    radiosim::RadioSim sim;
    const auto waitOnce = [&sim] {
        QtSerialPort port;
        ASSERT_FALSE(port.open(sim.devicePath(), "4800,N,8,1").has_value());
        port.waitForInput(1);
    };
    EXPECT_EQ(CountedWhile(DeviceWait::Serial, true, waitOnce), 1);
    EXPECT_EQ(CountedWhile(DeviceWait::Serial, false, waitOnce), 0);
}

TEST(InterfaceWaitsTest, AQuestionToTheSoundServerCountsOnTheInterfaceThreadAlone) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        << "the tests' private PulseAudio server is needed";
    const auto ask = [] {
        int count = 0;
        EXPECT_EQ(PulseWaveIn().deviceCount(count).code, 0);
        EXPECT_GT(count, 0);
    };
    EXPECT_GT(CountedWhile(DeviceWait::Sound, true, ask), 0);
    EXPECT_EQ(CountedWhile(DeviceWait::Sound, false, ask), 0);
    EXPECT_EQ(CountedWhile(DeviceWait::Serial, true, ask), 0);
}

}  // namespace
