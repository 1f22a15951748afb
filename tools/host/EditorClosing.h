#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>

/** Closing a hosted plug-in's editor without tripping over JUCE's hosting. */
namespace EditorClosing
{
/** How long closing waits for the host's pending window events and messages. */
constexpr std::chrono::milliseconds timeout{10000};

/**
    Deletes an editor that is on the desktop, working around a use after free in JUCE 7.0.5's
    XEmbedComponent, through which JUCE's hosting embeds the plug-in's window (both formats, on
    Linux). When the embedded window is resized, it posts a message that holds a raw pointer to
    itself; an editor deleted before that message has run crashes the host when it runs. On a loaded
    machine the window events that lead to it arrive late, often around the time a host closes the
    editor. False if the host's events and messages did not all run within the timeout (the editor
    is deleted all the same).
*/
bool close(std::unique_ptr<juce::AudioProcessorEditor> editor);
} // namespace EditorClosing
