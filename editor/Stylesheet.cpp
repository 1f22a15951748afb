/*
 * Holds the built-in style tables that editors read when they are built. The colours feed both the
 * style store and the look-and-feel scheme. The numbers size the editor from the panel layout's
 * canvas and scale, and size the about dialog. The look-and-feel map adds framework colour
 * overrides on top of the scheme.
 */
#include "editor/Stylesheet.h"

#include "editor/panels/PanelLayout.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Stylesheet
{
// The scheme lookup in Editor reads each of the nine scheme keys with map::at, which throws
// std::out_of_range for a missing key. Every key used there must therefore stay in this table.
const StylesStore::ColourTable styleColours{
    {StylesStore::windowBackground, 0xFF000000}, {StylesStore::widgetBackground, 0xFF000000},
    {StylesStore::menuBackground, 0xFF6E4D4D},   {StylesStore::outline, 0xFF817B9B},
    {StylesStore::defaultText, 0xFFFFFFFF},      {StylesStore::defaultFill, 0xFF4E4A60},
    {StylesStore::highlightedText, 0xFFC4B0CC},  {StylesStore::highlightedFill, 0xFF303030},
    {StylesStore::menuText, 0xFFC4B0CC},         {StylesStore::meterBackground, 0xFF000000},
};

// The editor size comes from the panel layout, so the window follows its canvas. reserved8 has no
// entry, so StylesStore::fill leaves that number at 0.
const StylesStore::NumberTable styleNumbers{
    {StylesStore::uiScale, PanelLayout::builtInScale},
    {StylesStore::editorWidth, (float)PanelLayout::canvas.width},
    {StylesStore::editorHeight, (float)PanelLayout::canvas.height},
    {StylesStore::aboutDialogWidth, 600.0f},
    {StylesStore::aboutDialogHeight, 550.0f},
    {StylesStore::reserved5, 40.0f},
    {StylesStore::dialogPadding, 32.0f},
    {StylesStore::reserved7, 16.0f},
    {StylesStore::reserved9, 24.0f},
    {StylesStore::reserved10, 0.0f},
    {StylesStore::reserved11, 28.0f},
    {StylesStore::reserved12, 32.0f},
    {StylesStore::reserved13, 1.0f},
    {StylesStore::reserved14, 15.0f},
};

// Text fields show no background, highlight, outline or shadow; the keyboard arrows take the
// default fill and outline colours, partly transparent.
const std::map<int, juce::uint32> lookAndFeel{
    {juce::TextEditor::backgroundColourId, 0x00000000},
    {juce::TextEditor::highlightColourId, 0x00000000},
    {juce::TextEditor::outlineColourId, 0x00000000},
    {juce::TextEditor::focusedOutlineColourId, 0x00000000},
    {juce::TextEditor::shadowColourId, 0x00000000},
    {juce::KeyboardComponentBase::upDownButtonBackgroundColourId, 0x604E4A60},
    {juce::KeyboardComponentBase::upDownButtonArrowColourId, 0xA0817B9B},
};
} // namespace Stylesheet
