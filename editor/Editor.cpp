/*
 * Builds the plug-in window. It fills the style store, sets up the look-and-feel and creates the
 * main panel, whose about-box callback comes back into this editor. The editor keeps a safe
 * pointer to each about box it opens and deletes any still open before its styles and
 * look-and-feel go away.
 */
#include "editor/Editor.h"

#include "editor/Stylesheet.h"
#include "editor/panels/InfoDialogContent.h"
#include "editor/panels/MainPanel.h"

#include <cmath>

Editor::Editor(juce::AudioProcessor& processor, AppState& state)
    : juce::AudioProcessorEditor(processor)
    , appState(state)
{
    // The styles are filled first, because the size below is read from them.
    styles.fillFromStylesheet();
    applyColourScheme();
    // The look-and-feel is set before the panel is added, so the panel inherits it from the start.
    setLookAndFeel(&lookAndFeel);
    initMainPanel(state);

    // The canvas size is multiplied by the scale and rounded: a scale of 1.5 and a width of 1250
    // give 1875.
    const float scale = styles.getNumber(StylesStore::uiScale);
    const int width = (int)std::lround(styles.getNumber(StylesStore::editorWidth) * scale);
    const int height = (int)std::lround(scale * styles.getNumber(StylesStore::editorHeight));
    mainPanel->setBounds(0, 0, width, height);
    setSize(width, height);
}

Editor::~Editor()
{
    // An about box draws with this editor's styles and look-and-feel, so it must not outlive them.
    closeAboutBoxes();
    // Detaches the look-and-feel from the editor and its children before the member that owns it
    // is destroyed.
    setLookAndFeel(nullptr);
}

void Editor::applyColourScheme()
{
    const auto colour = [](StylesStore::ColorIds id)
    { return juce::Colour(Stylesheet::styleColours.at(id)); };

    lookAndFeel.setColourScheme({colour(StylesStore::windowBackground), colour(StylesStore::widgetBackground),
                                 colour(StylesStore::menuBackground), colour(StylesStore::outline),
                                 colour(StylesStore::defaultText), colour(StylesStore::defaultFill),
                                 colour(StylesStore::highlightedText), colour(StylesStore::highlightedFill),
                                 colour(StylesStore::menuText)});

    // These overrides run after the scheme is set, so they win for the ids they name.
    for (const auto& [colourId, argb] : Stylesheet::lookAndFeel)
        lookAndFeel.setColour(colourId, juce::Colour(argb));
}

void Editor::initMainPanel(AppState& state)
{
    // The callback captures this editor, so it must not outlive the panel, which the editor owns.
    mainPanel = std::make_unique<MainPanel>(styles, state, [this] { openAboutBox(); });
    addAndMakeVisible(*mainPanel);
}

juce::DialogWindow* Editor::openAboutBox()
{
    auto* window = openAboutDialog(*this, styles, appState.wrapperType);
    aboutBoxes.emplace_back(window);
    return window;
}

void Editor::closeAboutBoxes()
{
    // A safe pointer reads null once its window has been deleted elsewhere, so only boxes that are
    // still open get deleted here.
    for (auto& box : aboutBoxes)
        if (auto* window = box.getComponent())
            delete window;

    aboutBoxes.clear();
}
