#pragma once

#include "plugin/QuitSignalWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
class StandaloneFilterWindow;
}

/**
    The stand-alone application: JUCE's plug-in window and audio device handling with its settings in
    ~/.config/Quorlane.settings, ended by SIGTERM or SIGINT the same way as by closing its window, so
    the plug-in's state and the audio setup are saved either way.
*/
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp();
    ~StandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    QuitSignalWatcher quitSignals;
};
