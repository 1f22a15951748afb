// The editor as a host shows it: opened and closed repeatedly, and opened while another thread
// processes audio and the host changes parameters.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "EditorClosing.h"
#include "HostedPlugin.h"

#include "helpers/GuiTestSupport.h"
#include "helpers/Signals.h"

#include <atomic>
#include <thread>

namespace
{
// The editor size in pixels that every opening must report.
constexpr int editorWidth = 1250, editorHeight = 200;

juce::String closingTooLong()
{
    // The timeout's count is divided by 1000 and shown in seconds.
    return "the host's window events and messages did not all run within " +
           juce::String(EditorClosing::timeout.count() / 1000.0) + " s of closing the editor";
}

void pumpMessages(int milliseconds)
{
    // Runs the message loop on the calling thread for this many milliseconds, so queued window
    // events and messages get handled. Callers run on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** Opens the plug-in's editor in a window of its own, as a host does, and lets it settle. */
std::unique_ptr<juce::AudioProcessorEditor> showEditor(juce::AudioPluginInstance& instance)
{
    // `createEditorIfNeeded` may give nullptr. Whoever receives the editor owns it and closes it
    // through `EditorClosing::close`.
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditorIfNeeded());
    if (editor != nullptr)
    {
        // A native window with a title bar, as a host gives it. The 60 ms pump lets the window
        // appear and paint before it is measured.
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        pumpMessages(60);
    }
    return editor;
}

bool canShowWindows(CheckContext& context)
{
    // Without a display the checks only note why and return false, opening no window.
    if (hasDisplay())
    {
        ignoreXErrors();
        return true;
    }

    context.note("no X display: the editor checks need one (run under xvfb-run)");
    return false;
}

void checkOpenAndCloseRepeatedly(CheckContext& context)
{
    auto instance = context.open(48000.0, 512);
    // The instance is opened before the display is tested.
    if (instance == nullptr || !canShowWindows(context))
        return;

    // A missing editor does not stop the check; the first opening's null test below does.
    context.expect(instance->hasEditor(), "the plug-in offers no editor");
    HostedPlugin::prepare(*instance, 48000.0, 512);
    // One block is processed first, so the editor opens on a plug-in that has already run.
    HostedPlugin::runOneBlock(*instance);
    // Compared after the ten openings to find windows left on the desktop.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    for (int opening = 1; opening <= 10; ++opening)
    {
        auto editor = showEditor(*instance);
        const Where where{0.0, 0, "opening " + juce::String(opening)};
        if (!context.expect(editor != nullptr, "the editor did not open", where))
            return;

        context.expect(editor->getWidth() == editorWidth && editor->getHeight() == editorHeight,
                       "the editor is " + juce::String(editor->getWidth()) + " x " +
                           juce::String(editor->getHeight()) + " pixels",
                       where);
        // `close` takes the editor and returns false if its events did not all run within the
        // timeout.
        context.expect(EditorClosing::close(std::move(editor)), closingTooLong(), where);
        pumpMessages(20);
    }

    context.expect(juce::Desktop::getInstance().getNumComponents() == windowsBefore,
                   "windows are left over after closing the editor ten times");

    // After all the closings, one second of noise must still render without trouble.
    const auto output = HostedPlugin::render(*instance, Signals::noise(2, 48000, 0.5f, 21), {512});
    juce::String sample;
    context.expect(AudioAnalysis::findTrouble(output, sample) == AudioAnalysis::Trouble::none,
                   "output after closing the editor has " + sample, {48000.0, 512});
}

void checkOpenWhileProcessing(CheckContext& context)
{
    auto instance = context.open(48000.0, 256);
    if (instance == nullptr || !canShowWindows(context))
        return;

    HostedPlugin::prepare(*instance, 48000.0, 256);
    const auto input = Signals::noise(2, 48000 / 4, 0.5f, 22);
    const auto published = HostedPlugin::publishedParameters(*instance);

    // The audio thread plays on until the editor has been through its openings.
    std::atomic<bool> editorDone{false}, troubleFound{false};
    // `trouble` is written only by the audio thread and read after `join`, so the two threads
    // never use it at once.
    juce::String trouble;
    std::thread audioThread(
        [&]
        {
            // Each pass renders 12000 samples (48000 / 4), about 47 blocks of 256, with a 2 ms
            // sleep in each callback. The loop ends at the first trouble or once the editor is
            // done.
            while (!editorDone && !troubleFound)
            {
                // Paced like a real audio device, so the editor's meters and spectra follow the audio.
                const auto output = HostedPlugin::render(
                    *instance, input, {256},
                    [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
                if (AudioAnalysis::findTrouble(output, trouble) != AudioAnalysis::Trouble::none)
                    troubleFound = true;
            }
        });

    juce::Random random(23);
    for (int opening = 1; opening <= 3; ++opening)
    {
        auto editor = showEditor(*instance);
        const Where where{0.0, 0, "opening " + juce::String(opening)};
        // A failed opening is reported but not returned from; automation still runs, and only an
        // editor that exists is closed.
        context.expect(editor != nullptr, "the editor did not open while audio was processed", where);

        // The host automates parameters while the editor is open.
        for (int change = 0; change < 20; ++change)
        {
            // These changes come from the message thread while the audio thread processes. Twenty
            // changes with 10 ms pumps give roughly 200 ms per opening.
            published[(size_t)random.nextInt((int)published.size())]->setValueNotifyingHost(
                random.nextFloat());
            pumpMessages(10);
        }
        if (editor != nullptr)
            context.expect(EditorClosing::close(std::move(editor)), closingTooLong(), where);
        pumpMessages(10);
    }

    // Set only after all three openings. The join must come before `troubleFound` and `trouble`
    // are read.
    editorDone = true;
    audioThread.join();
    context.expect(!troubleFound, "output while the editor opened and closed has " + trouble, {48000.0, 256});
}

const Battery::Registration openClose{"editor-open-and-close", checkOpenAndCloseRepeatedly};
const Battery::Registration whileProcessing{"editor-while-processing", checkOpenWhileProcessing};
} // namespace
