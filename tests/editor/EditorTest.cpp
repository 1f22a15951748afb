/*
 * Checks the plugin editor: its fixed size, the colours its look-and-feel takes from the style
 * tables, that the about box dies with the editor, that each processor gets its own editor
 * objects, and a golden-image snapshot after a second of audio. Each test builds a Processor and
 * opens its editor through openEditor, which puts the result in a unique_ptr so that destroying
 * the editor is an explicit reset. The snapshot test moves the level monitors onto a test clock
 * that advances with the audio processed. Meter positions then depend on samples rather than wall
 * time, so the image can be compared with a fixed reference.
 */
#include "editor/Editor.h"
#include "editor/panels/InfoDialogContent.h"
#include "editor/panels/MainPanel.h"
#include "editor/viewers/MeterTestSupport.h"
#include "helpers/GoldenImage.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

namespace
{
// The mean difference per channel (0 to 1) a snapshot may have from its golden image: room for another
// FreeType or zlib build; one 30-pixel knob moved by 5 pixels already differs by 0.0003.
constexpr double goldenTolerance = 0.0001;

std::unique_ptr<Editor> openEditor(Processor& processor)
{
    // If the editor is not an Editor, the cast gives null and the unique_ptr is empty; only the
    // first test guards against this with ASSERT_NE.
    auto* editor = dynamic_cast<Editor*>(processor.createEditor());
    return std::unique_ptr<Editor>(editor);
}
} // namespace

TEST(EditorTest, IsAFixedPanelOfTwelveHundredFiftyByTwoHundred)
{
    Processor processor;
    EXPECT_TRUE(processor.hasEditor());
    auto editor = openEditor(processor);
    ASSERT_NE(editor, nullptr);

    // The editor and its main panel both span 1250 by 200 from the origin, so the panel covers the
    // editor exactly.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1250, 200));
    EXPECT_FALSE(editor->isResizable());
    EXPECT_EQ(editor->getMainPanel().getBounds(), juce::Rectangle<int>(0, 0, 1250, 200));
}

TEST(EditorTest, LookAndFeelTakesTheStyleTables)
{
    Processor processor;
    auto editor = openEditor(processor);
    auto* lookAndFeel = dynamic_cast<juce::LookAndFeel_V4*>(&editor->getLookAndFeel());
    ASSERT_NE(lookAndFeel, nullptr);

    const auto scheme = lookAndFeel->getCurrentColourScheme();
    using Slot = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // These two colours also appear in the built-in colour table that StylesStoreTest checks.
    EXPECT_EQ(scheme.getUIColour(Slot::defaultText), juce::Colour(0xFFFFFFFF));
    EXPECT_EQ(scheme.getUIColour(Slot::menuBackground), juce::Colour(0xFF6E4D4D));
    // Zero alpha makes text editor backgrounds and outlines invisible, matching the override table
    // in StylesStoreTest.
    EXPECT_EQ(lookAndFeel->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0x00000000));
    EXPECT_EQ(lookAndFeel->findColour(juce::TextEditor::outlineColourId), juce::Colour(0x00000000));
}

TEST(EditorTest, AboutBoxClosesWithItsEditor)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ignoreXErrors();

    Processor processor;
    auto editor = openEditor(processor);
    editor->addToDesktop(0);
    // The SafePointer clears itself when the dialog is deleted, so the test can see the box vanish
    // without touching freed memory.
    juce::Component::SafePointer<juce::DialogWindow> box(editor->openAboutBox());
    ASSERT_NE(box.getComponent(), nullptr);
    EXPECT_TRUE(box->isShowing());
    EXPECT_EQ(box->getName(), "About Quorlane");
    EXPECT_NE(dynamic_cast<InfoDialogContent*>(box->getContentComponent()), nullptr);

    // Destroying the editor must take the open about box with it; the SafePointer reading null
    // proves it.
    editor.reset();
    EXPECT_EQ(box.getComponent(), nullptr);
}

TEST(EditorTest, InstancesOwnTheirEditorsAndReopenCleanly)
{
    Processor first, second;
    setParameter(first, "bellGain", 3.0f);
    auto one = openEditor(first);
    auto two = openEditor(second);
    // Each editor gets its own styles and look-and-feel objects, yet the number values compare
    // equal.
    EXPECT_NE(&one->getStyles(), &two->getStyles());
    EXPECT_NE(&one->getLookAndFeel(), &two->getLookAndFeel());
    EXPECT_EQ(one->getStyles().numbers, two->getStyles().numbers);

    // Ticking the panel and then closing the editor must leave the processor's parameter at the 3
    // set above.
    one->getMainPanel().tick(5000.0);
    one.reset();
    EXPECT_FLOAT_EQ(first.getAppState().parameters.getRawParameterValue("bellGain")->load(), 3.0f);

    auto reopened = openEditor(first);
    EXPECT_FLOAT_EQ(reopened->getMainPanel().tick(9000.0), 30.0f) << "a new panel starts its clock afresh";
}

// The editor while a voice-like signal plays through a preset, against its golden image.
TEST(EditorTest, SnapshotWithAudioFlowing)
{
    Processor processor;
    engageEverything(processor);

    // Each 480-sample block at 48 kHz covers 10 ms, so 100 blocks make one second of audio.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    auto& state = processor.getAppState();
    // The meters move with the time the audio covers, not with the time the test takes.
    for (auto* monitor : {&state.inputLevelMonitor, &state.outputLevelMonitor, &state.compressorGainMonitor,
                          &state.deEsserReductionMonitor})
        *monitor = ValueARMonitorTestAccess::onClock(**monitor, &MeterTestSupport::testClock);
    processor.prepareToPlay(rate, blockSize);
    auto editor = openEditor(processor);

    juce::MidiBuffer midi;
    // A buzzy 180 Hz voice with falling harmonics over a little breath noise, ending in an "s".
    auto signal = Signals::noise(2, (int)rate, 0.02f, 5);
    // The sibilance starts 0.7 s in, at sample 33600, and lasts the remaining 14400 samples.
    const int sibilantStart = (int)(rate * 0.7);
    const auto sibilance = Signals::sine(2, (int)rate - sibilantStart, 8500.0, rate, 0.3f);
    // Forty harmonics of 180 Hz reach 7200 Hz, well below the 24 kHz Nyquist limit; harmonic n
    // gets 0.3/n, so harmonic 2 adds 0.15.
    for (int harmonic = 1; harmonic <= 40; ++harmonic)
    {
        const auto partial = Signals::sine(2, (int)rate, 180.0 * harmonic, rate, 0.3f / (float)harmonic);
        for (int c = 0; c < 2; ++c)
            signal.addFrom(c, 0, partial, c, 0, (int)rate);
    }
    for (int c = 0; c < 2; ++c)
    {
        // The voice drops to 30% over the last 0.3 s before the 8500 Hz tone is added, so the high
        // tone dominates the ending.
        signal.applyGain(c, sibilantStart, (int)rate - sibilantStart, 0.3f);
        signal.addFrom(c, sibilantStart, sibilance, c, 0, (int)rate - sibilantStart);
    }

    for (int block = 0; block < 100; ++block) // one second of audio, the panel ticking every block
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, signal, c, block * blockSize, blockSize);
        // The clock advances by 10 ms before each block, so the monitor and panel ticks that
        // follow see that block's time.
        MeterTestSupport::clockMs() += 1000.0 * blockSize / rate;
        processor.processBlock(buffer, midi);

        // The monitors are ticked after processBlock, so they take in this block's levels before
        // the panel ticks.
        for (auto* monitor : {state.inputLevelMonitor.get(), state.outputLevelMonitor.get(),
                              state.compressorGainMonitor.get(), state.deEsserReductionMonitor.get()})
            ValueARMonitorTestAccess::tick(*monitor);
        editor->getMainPanel().tick(MeterTestSupport::clockMs());
    }

    // goldenTolerance allows only a small mean difference from the stored reference image.
    const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    EXPECT_TRUE(GoldenImage::matches(image, "editor/references/editor.png", goldenTolerance));
}
