#pragma once

#include "editor/StylesStore.h"
#include "editor/components/ExtendedImageComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The about box's content: logo, name and version, links, support and rights text, trademark line. */
class InfoDialogContent : public juce::Component
{
public:
    InfoDialogContent(const StylesStore& styles, juce::AudioProcessor::WrapperType wrapperType);
    ~InfoDialogContent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The trademark sentence shown for a plug-in format; empty for formats without one. */
    static juce::String trademarkFor(juce::AudioProcessor::WrapperType wrapperType);

    juce::TextEditor& getTitleText() { return *titleText; }
    juce::TextEditor& getSupportText() { return *supportText; }
    juce::TextEditor& getTrademarkText() { return *trademarkText; }
    juce::HyperlinkButton& getSiteLink() { return *siteLink; }
    juce::HyperlinkButton& getDocumentationLink() { return *documentationLink; }
    ExtendedImageComponent& getLogo() { return *logo; }

private:
    float fontSize = 12.0f;
    juce::URL siteUrl;
    juce::URL documentationUrl;
    std::unique_ptr<juce::TextEditor> supportText;
    std::unique_ptr<juce::TextEditor> trademarkText;
    std::unique_ptr<juce::TextEditor> titleText;
    std::unique_ptr<ExtendedImageComponent> logo;
    std::unique_ptr<juce::HyperlinkButton> siteLink;
    std::unique_ptr<juce::HyperlinkButton> documentationLink;
    const StylesStore& styles;

    std::unique_ptr<juce::TextEditor> createTextField(const juce::Font& font) const;
    std::unique_ptr<juce::HyperlinkButton> createLink(const juce::String& text, const juce::URL& url) const;
    void createTitle();
    void createLogo();
    float layoutTop(int padding, int topHeight);
    void layoutRows(int top, float rowCentre);
};

/**
    Opens a new about box, centred on `editor`, drawn with the editor's styles and look-and-feel.
    Returns at once; the returned window deletes itself when closed.
*/
juce::DialogWindow* openAboutDialog(juce::Component& editor, const StylesStore& styles,
                                    juce::AudioProcessor::WrapperType wrapperType);
