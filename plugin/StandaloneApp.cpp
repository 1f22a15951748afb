/*
 * Runs the plug-in as a Linux or BSD application: JUCE's plug-in window inside a JUCEApplication,
 * with settings stored in a properties file. SIGTERM and SIGINT reach systemRequestedQuit through
 * the signal watcher, the same path as a close request. That path saves the plug-in state first,
 * then closes any open dialogs and retries, and only then quits. shutdown releases the window and
 * then writes the settings.
 */
#include "plugin/StandaloneApp.h"

#include "core/ProjectInfo.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#if JUCE_LINUX || JUCE_BSD

// The watcher starts listening during construction, before initialise has created the window,
// which is why systemRequestedQuit checks for a null window.
StandaloneApp::StandaloneApp()
    : quitSignals([this] { systemRequestedQuit(); })
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    // The file is the application name plus ".settings" inside this folder.
    options.folderName = "~/.config";
    properties.setStorageParameters(options);
}

StandaloneApp::~StandaloneApp() = default;

const juce::String StandaloneApp::getApplicationName()
{
    return ProjectInfo::projectName;
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return ProjectInfo::versionString;
}

void StandaloneApp::initialise(const juce::String&)
{
    const auto background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    // false leaves ownership of the user settings with properties, which saves them in shutdown.
    mainWindow = std::make_unique<juce::StandaloneFilterWindow>(getApplicationName(), background,
                                                                properties.getUserSettings(), false);
    mainWindow->setVisible(true);
}

void StandaloneApp::shutdown()
{
    // The window goes first, and the pending settings are written to disk after it.
    mainWindow = nullptr;
    properties.saveIfNeeded();
}

void StandaloneApp::systemRequestedQuit()
{
    // Saved on every attempt, including each retry after dialogs are dismissed.
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // A dialog still open (the audio settings, a file chooser) is dismissed first, then the quit retried.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // The retry goes through getInstance, so nothing happens if the application is already
        // gone. The retry saves again and checks for modals again.
        juce::Timer::callAfterDelay(100,
                                    []
                                    {
                                        if (auto* app = JUCEApplicationBase::getInstance())
                                            app->systemRequestedQuit();
                                    });
        return;
    }

    quit();
}

#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
// Makes this class the application only in a stand-alone build that asks for a custom app.
JUCE_CREATE_APPLICATION_DEFINE(StandaloneApp)
#endif

#endif
