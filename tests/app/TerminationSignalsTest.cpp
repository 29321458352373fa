// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP end the program as Exit does: the configuration saved, DTR low.
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "config/ConfigRecord.h"
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>
#include <QFile>

#include <csignal>

namespace {

// Raises the three signals in turn, giving each its own connected program because the signal ends
// it, and looks at the port and the file on disk after that end is reported. DTR is seen high
// beforehand, so finding it low proves a change.
TEST(TerminationSignalsTest, EachSignalSavesTheConfigurationAndLowersDtr) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        ProgramRig rig;
        rig.connect();
        rig.program->link.KeyTransmitter();
        ASSERT_TRUE(rig.port->dtr());
        SetChannelComment(rig.program->configuration.Record(), 3, QStringLiteral("kept when the terminal closed"));
        // Must exist before the raise, since the default action of these signals would kill the
        // test process. Declared after the rig, it is destroyed before the rig its callback refers
        // to.
        const TerminationSignals termination([&rig] { rig.program->exit(); });
        std::raise(number);
        ASSERT_TRUE(ProgramRig::waitFor([&rig] { return rig.ended; }));
        EXPECT_FALSE(rig.port->dtr());
        QFile saved(rig.path(QStringLiteral("TAVIK.CFG")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(ChannelComment(RecordFromBytes(saved.readAll()), 3).trimmed(), "kept when the terminal closed");
    }
}

}  // namespace
