// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own long durations: the tests of each rule shorten its duration, so this is where the
// real value of every rule is checked, as the operator meets it and the README tells it.
#include "platform/Durations.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct Rule {
    const char* name;
    std::chrono::milliseconds Durations::*duration;
    std::chrono::milliseconds real;
};

class DurationsTest : public testing::TestWithParam<Rule> {};

TEST_P(DurationsTest, TheProgramRunsWithItsOwnValue) {
    const Rule& rule = GetParam();
    EXPECT_EQ(CurrentDurations().*rule.duration, rule.real) << "nothing shortened is in force";
    EXPECT_EQ(Durations{}.*rule.duration, rule.real);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DurationsTest,
    testing::Values(Rule{"AReplyWaitsHalfASecondToASecondAndAHalf", &Durations::replyStep, 1s},
                    Rule{"ALostLineIsTriedEveryTwoSeconds", &Durations::reconnectInterval, 2s},
                    Rule{"ARecordingLastsTenSecondsAtMost", &Durations::recordLimit, 10s},
                    Rule{"TheStationIdCountsMinutes", &Durations::idTick, 1min},
                    Rule{"AKeyedClientSilentForTenSecondsIsUnkeyed", &Durations::pttSilence, 10s},
                    Rule{"SoundThatRunsTwoSecondsPastItsLengthHasStalled", &Durations::soundGrace, 2s},
                    Rule{"ARemoteClientSilentForTwoSecondsIsUnkeyed", &Durations::remoteSilence, 2s},
                    Rule{"ARemoteClientTransmitsThreeMinutesAtMost", &Durations::transmitTimeout, 3min}),
    [](const testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

}  // namespace
