/*
 * Checks that QuitSignalWatcher turns SIGTERM or SIGINT into exactly one callback, run later on
 * the message thread rather than inside the signal handler. It also checks that destroying the
 * watcher puts back the handlers installed before it.
 */
#include "plugin/QuitSignalWatcher.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

namespace
{
void placeholderHandler(int) {}

using Handler = void (*)(int);

// Passing nullptr as the new action reads the installed handler without changing it.
Handler currentHandler(int signalNumber)
{
    struct sigaction action
    {
    };
    sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}
} // namespace

TEST(QuitSignalWatcherTest, EachQuitSignalBecomesOneCallOnTheMessageThread)
{
    for (const int signalNumber : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(strsignal(signalNumber));
        int calls = 0;
        bool onMessageThread = false;
        QuitSignalWatcher watcher(
            [&]
            {
                ++calls;
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });

        // Without the watcher, this would end the test process.
        ASSERT_EQ(raise(signalNumber), 0);
        EXPECT_EQ(calls, 0) << "the handler itself must do nothing but wake the message loop";

        // Only dispatching the message loop runs the queued call, which is why the count is
        // checked before and after.
        MessageLoop::dispatchPending();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMessageThread);

        MessageLoop::dispatchPending();
        EXPECT_EQ(calls, 1) << "one signal, one call";
    }
}

TEST(QuitSignalWatcherTest, RestoresThePreviousHandlersWhenGone)
{
    // A known placeholder is installed first so that its restoration can be seen; the handlers
    // returned here are put back at the end.
    const auto previousTerminate = signal(SIGTERM, placeholderHandler);
    const auto previousInterrupt = signal(SIGINT, placeholderHandler);
    {
        QuitSignalWatcher watcher([] {});
        EXPECT_NE(currentHandler(SIGTERM), &placeholderHandler);
        EXPECT_NE(currentHandler(SIGINT), &placeholderHandler);
    }
    EXPECT_EQ(currentHandler(SIGTERM), &placeholderHandler);
    EXPECT_EQ(currentHandler(SIGINT), &placeholderHandler);

    signal(SIGTERM, previousTerminate);
    signal(SIGINT, previousInterrupt);
}
