/*
 * Turns SIGTERM and SIGINT into callbacks on the message loop through a pipe. The handler writes
 * one byte per signal to the write end, and drainPipe, registered on the read end, calls
 * onQuitRequested once per byte read. Setup runs in order: pipe, global write end, fd callback,
 * handlers. Teardown runs the same steps in reverse.
 */
#include "plugin/QuitSignalWatcher.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The handler can only reach plain globals; writing one byte to a pipe is async-signal-safe, and the
// message loop wakes on the pipe's read end.
std::atomic<int> signalPipeWriteEnd{-1};
} // namespace

QuitSignalWatcher::QuitSignalWatcher(std::function<void()> onQuitRequestedToUse)
    : onQuitRequested(std::move(onQuitRequestedToUse))
{
    // A second watcher would overwrite the single global write end.
    jassert(signalPipeWriteEnd.load() < 0);

    // With non-blocking ends, the handler's write fails rather than hangs on a full pipe, and
    // drainPipe's loop ends once the pipe is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        jassertfalse;
        return;
    }

    // Published before the handlers are installed, so a signal that arrives right after sigaction
    // finds the pipe.
    signalPipeWriteEnd = pipeEnds[1];
    juce::LinuxEventLoop::registerFdCallback(pipeEnds[0], [this](int readEnd) { drainPipe(readEnd); });

    struct sigaction action
    {
    };
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerminate);
    sigaction(SIGINT, &action, &previousInterrupt);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    // Still -1 when pipe2 failed, so there is nothing to undo.
    if (pipeEnds[0] < 0)
        return;

    sigaction(SIGTERM, &previousTerminate, nullptr);
    sigaction(SIGINT, &previousInterrupt, nullptr);
    signalPipeWriteEnd = -1;
    juce::LinuxEventLoop::unregisterFdCallback(pipeEnds[0]);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

void QuitSignalWatcher::handleSignal(int signalNumber)
{
    // write may change errno, and the interrupted code must see its own value.
    const auto savedErrno = errno;
    const auto byte = static_cast<char>(signalNumber);

    if (const auto writeEnd = signalPipeWriteEnd.load(); writeEnd >= 0)
        juce::ignoreUnused(write(writeEnd, &byte, 1));

    errno = savedErrno;
}

void QuitSignalWatcher::drainPipe(int readEnd)
{
    char received[16];
    ssize_t count = 0;

    // The loop stops when read returns 0 or fails once the pipe is empty; two queued signals give
    // a count of 2 and two calls.
    while ((count = read(readEnd, received, sizeof(received))) > 0)
        for (ssize_t i = 0; i < count; ++i)
            onQuitRequested();
}

#endif
