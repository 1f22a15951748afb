// JUCE's own switch for code that needs its X display, as its modules and plug-in wrappers use it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorClosing.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <memory>

namespace
{
bool before(double deadline)
{
    return juce::Time::getMillisecondCounterHiRes() < deadline;
}

void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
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
    Has the host handle every X event sent to it so far. After XSync, Xlib holds every event the
    server sent before, but JUCE's event loop wakes only when data arrives on the connection, so the
    events that XSync read would wait for the next unrelated one: an event sent to the host's own
    window wakes it. Done when an XSync leaves no event to handle.
*/
bool handleWindowEvents(juce::Component& window, double deadline)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return true;

    auto& x = *juce::X11Symbols::getInstance();
    for (;;)
    {
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            x.xSync(display, False);
            if (x.xEventsQueued(display, QueuedAlready) == 0)
                return true;
            wakeEventLoop(display, (::Window)peer->getNativeHandle());
        }
        if (!before(deadline))
            return false;
        pumpMessages();
    }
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
bool handleWindowEvents(juce::Component&, double)
{
    return true;
}

void detachEmbeddedWindows(juce::Component&) {}
#endif

/** Runs the messages posted so far, which run in the order they were posted. */
bool runPostedMessages(double deadline)
{
    const auto ran = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([ran] { *ran = true; });

    while (!*ran && before(deadline))
        pumpMessages();
    return *ran;
}
} // namespace

namespace EditorClosing
{
// An embedding component posts its message while attached to the plug-in's window, and an event
// still waiting from the editor's opening (the window placed in it) would attach it again. So: every
// event handled, then the windows detached, then the messages posted until then run.
bool close(std::unique_ptr<juce::AudioProcessorEditor> editor)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    const bool eventsHandled = handleWindowEvents(*editor, deadline);
    detachEmbeddedWindows(*editor);
    const bool messagesRan = runPostedMessages(deadline);
    editor.reset();
    return eventsHandled && messagesRan;
}
} // namespace EditorClosing
