#pragma once

#include "core/AppState.h"
#include "editor/StylesStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class MainPanel;

/** The plug-in's editor window: a fixed 1250 x 200 panel drawn from the built-in styles and artwork. */
class Editor : public juce::AudioProcessorEditor
{
public:
    Editor(juce::AudioProcessor& processor, AppState& appState);
    ~Editor() override;

    MainPanel& getMainPanel() { return *mainPanel; }
    const StylesStore& getStyles() const { return styles; }

    /** Opens a new about box over this editor; it closes at the latest with the editor. */
    juce::DialogWindow* openAboutBox();

private:
    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    std::unique_ptr<MainPanel> mainPanel;
    AppState& appState;
    std::vector<juce::Component::SafePointer<juce::DialogWindow>> aboutBoxes;

    void applyColourScheme();
    void initMainPanel(AppState& state);
    void closeAboutBoxes();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
