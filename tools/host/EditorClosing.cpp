// JUCE's own switch for code that needs its X display, as its modules and plug-in wrappers use it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorClosing.h"

#include "helpers/MessageLoop.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds timeLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
}

#if JUCE_LINUX || JUCE_BSD
/** Sends the host an event to one of its own windows, which it ignores: data arriving on its X connection. */
void wakeEventLoop(::Display* display, ::Window window)
{
    auto& x = *juce::X11Symbols::getInstance();
    static const ::Atom wake = x.xInternAtom(display, "QUORLANE_HOST_WAKE", False);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wake;
    event.xclient.format = 32;
    x.xSendEvent(display, window, False, NoEventMask, &event);
    x.xFlush(display);
}

/**
    Whether the host has handled every X event sent to it so far; if not, wakes its event loop to
    handle them. After XSync, Xlib holds every event the server sent before, but JUCE's event loop
    wakes only when data arrives on the connection, so the events that XSync read would wait for the
    next unrelated one: an event sent to the host's own window wakes it.
*/
bool windowEventsHandled(juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return true;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x.xSync(display, False);
    if (x.xEventsQueued(display, QueuedAlready) == 0)
        return true;
    wakeEventLoop(display, (::Window)peer->getNativeHandle());
    return false;
}

/** Takes the plug-in's windows out of the host's embedding components, which then post no more messages. */
void detachEmbeddedWindows(juce::Component& component)
{
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*>(&component))
        embedding->removeClient();

    for (auto* child : component.getChildren())
        detachEmbeddedWindows(*child);
}
#else
bool windowEventsHandled(juce::Component&)
{
    return true;
}

void detachEmbeddedWindows(juce::Component&) {}
#endif

/** Runs the messages posted so far, which run in the order they were posted. */
bool runPostedMessages(std::chrono::milliseconds timeout)
{
    const auto ran = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([ran] { *ran = true; });
    return MessageLoop::runUntil([ran] { return ran->load(); }, timeout);
}
} // namespace

namespace EditorClosing
{
// An embedding component posts its message while attached to the plug-in's window, and an event
// still waiting from the editor's opening (the window placed in it) would attach it again. So: every
// event handled, then the windows detached, then the messages posted until then run.
bool close(std::unique_ptr<juce::AudioProcessorEditor> editor)
{
    const auto deadline = Clock::now() + timeout;
    auto& window = *editor;
    const bool eventsHandled =
        MessageLoop::runUntil([&window] { return windowEventsHandled(window); }, timeLeft(deadline));
    detachEmbeddedWindows(window);
    const bool messagesRan = runPostedMessages(timeLeft(deadline));
    editor.reset();
    return eventsHandled && messagesRan;
}
} // namespace EditorClosing
