#pragma once

#include <csignal>
#include <functional>

/**
    Turns SIGTERM and SIGINT into a call on the message thread, so that a process asked to end by a
    signal (a session manager, a service stop, Ctrl-C in a terminal) quits the same orderly way as one
    whose window was closed. The handlers are installed while the watcher lives and the previous ones
    restored after; only one watcher may exist at a time. Linux and BSD only.
*/
class QuitSignalWatcher
{
public:
    /** Installs the handlers; `onQuitRequested` runs on the message thread once per signal received. */
    explicit QuitSignalWatcher(std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    QuitSignalWatcher(const QuitSignalWatcher&) = delete;
    QuitSignalWatcher& operator=(const QuitSignalWatcher&) = delete;

private:
    static void handleSignal(int signalNumber);
    void drainPipe(int readEnd);

    std::function<void()> onQuitRequested;
    int pipeEnds[2]{-1, -1};
    struct sigaction previousTerminate
    {
    };
    struct sigaction previousInterrupt
    {
    };
};
