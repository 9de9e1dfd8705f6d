// The stop signals, natively and (cross-compiled) under Wine: a stop request
// raises the flag; on Windows a console close is held back until the
// program's shutdown is done, or at most the time given, while Ctrl-C is not.
#include "engine/stop_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

#ifdef _WIN32
TEST(StopSignals, AConsoleCloseWaitsForTheShutdownCtrlCDoesNot)
{
    stop_signals::install();
    EXPECT_FALSE(stop_signals::requested());
    EXPECT_NE(stop_signals::handle_console_event(CTRL_C_EVENT, 60000), 0);
    EXPECT_TRUE(stop_signals::requested());

    // Nobody says the shutdown is done: the close is held for the whole wait.
    for (const unsigned long event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
        const auto start = Clock::now();
        EXPECT_NE(stop_signals::handle_console_event(event, 300), 0) << event;
        EXPECT_GE(Clock::now() - start, 290ms) << "event " << event << " did not wait for the shutdown";
    }

    // The shutdown done: a close that waits (however long it may) goes on.
    auto close = std::async(std::launch::async,
                            [] { return stop_signals::handle_console_event(CTRL_CLOSE_EVENT, 600000); });
    stop_signals::finished();
    ASSERT_EQ(close.wait_for(60s), std::future_status::ready);
    EXPECT_NE(close.get(), 0);
    EXPECT_EQ(stop_signals::handle_console_event(0xFFFF, 0), 0) << "an event of no meaning is not taken";
}
#else
TEST(StopSignals, SigtermRaisesTheFlag)
{
    stop_signals::install();
    EXPECT_FALSE(stop_signals::requested());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(stop_signals::requested());
    stop_signals::finished();
}
#endif

} // namespace
