/*
 * Builds the about box's content: a logo and a two-line title in a top band, then a column of link
 * and text rows below it. The constructor creates every child and then sets its own size, which
 * triggers resized(). resized() lays out the top band first; layoutTop() returns the centre of the
 * logo column, and layoutRows() places the left edges of the lower rows around it.
 * openAboutDialog() wraps a new instance in a dialog window.
 */
#include "editor/panels/InfoDialogContent.h"

#include "BinaryData.h"
#include "core/JuceCompat.h"
#include "core/ProjectInfo.h"

#include <cmath>

namespace
{
juce::String supportLines()
{
    // Keeps only what follows the last colon, so a link of the form scheme:rest shows as rest.
    const auto address = juce::String(ProjectInfo::supportLink).fromLastOccurrenceOf(":", false, false);
    return address + "\n\nAll rights reserved.\n" + juce::String(juce::CharPointer_UTF8("\xc2\xa9 2026 ")) +
           ProjectInfo::makerName;
}

/** The height of `lines` lines of a text field, before truncation to whole pixels. */
float exactRowHeight(const juce::TextEditor& field, int lines)
{
    const float lineSpacing = 1.2f;
    // Adds a fixed 1.2 pixels per line to the font height, plus the top indent above and below; a
    // 12-pixel font over 3 lines with no indent gives 13.2 × 3 = 39.6.
    return (field.getFont().getHeight() + lineSpacing) * (float)lines + 2.0f * (float)field.getTopIndent();
}

int rowHeight(const juce::TextEditor& field, int lines)
{
    return (int)exactRowHeight(field, lines);
}

/** Places a row at `y`, taking at most the height left; returns the height taken. */
int placeRow(juce::Component& row, int x, int y, int wantedHeight, int heightLeft, int width)
{
    // Once the space is used up, later rows get zero height; the width leaves a margin of x on
    // both sides, clamped at zero.
    const int height = juce::jmin(heightLeft, wantedHeight);
    row.setBounds(x, y, juce::jmax(0, width - 2 * x), juce::jmax(0, height));
    return height;
}
} // namespace

InfoDialogContent::InfoDialogContent(const StylesStore& stylesToUse,
                                     juce::AudioProcessor::WrapperType wrapperType)
    : siteUrl(ProjectInfo::siteAddress)
    , documentationUrl(juce::String(ProjectInfo::siteAddress) + "/docs/quorlane")
    , styles(stylesToUse)
{
    createTitle();

    siteLink = createLink(siteUrl.getDomain(), siteUrl);
    addAndMakeVisible(*siteLink);

    documentationLink = createLink("Documentation", documentationUrl);
    addAndMakeVisible(*documentationLink);

    supportText = createTextField(JuceCompat::FontOptions(fontSize));
    supportText->setText(supportLines(), true);
    addAndMakeVisible(*supportText);

    trademarkText = createTextField(JuceCompat::FontOptions(fontSize));
    trademarkText->setText(trademarkFor(wrapperType), true);
    addAndMakeVisible(*trademarkText);

    createLogo();

    fontSize *= styles.getNumber(StylesStore::uiScale);
    const float scale = styles.getNumber(StylesStore::uiScale);
    // The size is the styled dialog size times the interface scale, so a width of 400 at scale 1.5
    // gives 600.
    setBounds(0, 0, (int)std::lround(styles.getNumber(StylesStore::aboutDialogWidth) * scale),
              (int)std::lround(scale * styles.getNumber(StylesStore::aboutDialogHeight)));
}

InfoDialogContent::~InfoDialogContent() = default;

juce::String InfoDialogContent::trademarkFor(juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST is a registered trademark of Steinberg Media Technologies GmbH";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "Audio Unit is a registered trademark of Apple Inc.";
    default:
        // Any other format, including the standalone app, gets no trademark line.
        return {};
    }
}

std::unique_ptr<juce::TextEditor> InfoDialogContent::createTextField(const juce::Font& font) const
{
    auto field = std::make_unique<juce::TextEditor>();
    field->setReadOnly(true);
    field->setMultiLine(true, true);
    field->setCaretVisible(false);
    field->setJustification(juce::Justification::topLeft);
    field->setLineSpacing(1.2f);
    field->setFont(font);
    field->setColour(juce::TextEditor::textColourId, styles.getColour(StylesStore::defaultText));
    // With no border, text starts at the field's edge, and layoutRows() subtracts the left indent
    // to line that text up with the links.
    field->setBorder(juce::BorderSize<int>(0));
    return field;
}

std::unique_ptr<juce::HyperlinkButton> InfoDialogContent::createLink(const juce::String& text,
                                                                     const juce::URL& url) const
{
    auto link = std::make_unique<juce::HyperlinkButton>(text, url);
    link->setColour(juce::HyperlinkButton::textColourId, styles.getColour(StylesStore::defaultText));
    link->setFont(JuceCompat::FontOptions(fontSize).withUnderline(), false, juce::Justification::topLeft);
    return link;
}

void InfoDialogContent::createTitle()
{
    titleText = createTextField(JuceCompat::FontOptions(fontSize * 1.5f).withStyle("Bold"));
    titleText->insertTextAtCaret(juce::String(ProjectInfo::projectName) + "\n");
    // A text editor applies a new font only to text inserted afterwards, so the name keeps the
    // larger bold font and the version gets the smaller one; swapping these steps swaps the fonts.
    titleText->setFont(JuceCompat::FontOptions(fontSize * 1.1f).withStyle("Bold"));
    titleText->insertTextAtCaret("V" + juce::String(ProjectInfo::versionString));
    addAndMakeVisible(*titleText);
}

void InfoDialogContent::createLogo()
{
    logo = std::make_unique<ExtendedImageComponent>();
    logo->setImage(juce::ImageCache::getFromMemory(BinaryData::aboutLogo_png, BinaryData::aboutLogo_pngSize));
    // Stretching does not distort the logo while the full 60-pixel height fits, because
    // layoutTop() gives it the width that matches its aspect ratio at that height.
    logo->setImagePlacement(juce::RectanglePlacement::stretchToFit);
    logo->setResamplingQuality(juce::Graphics::highResamplingQuality);
    logo->setUrl(siteUrl);
    addAndMakeVisible(*logo);
}

void InfoDialogContent::paint(juce::Graphics& g)
{
    g.fillAll(styles.getColour(StylesStore::widgetBackground));
}

void InfoDialogContent::resized()
{
    const int padding = (int)std::lround(styles.getNumber(StylesStore::dialogPadding));
    // The top band is 60 pixels plus padding above and below, cut to the component's height: a
    // padding of 10 gives 80.
    const int topHeight = juce::jmin(getHeight(), 2 * padding + 60);
    layoutRows(topHeight, layoutTop(padding, topHeight));
}

// Logo on the left of the top band, title beside it; returns the centre line of the rows below.
float InfoDialogContent::layoutTop(int padding, int topHeight)
{
    const auto& image = logo->getImage();
    // A logo that failed to decode takes no width.
    const float ratio = image.isValid() ? (float)image.getWidth() / (float)image.getHeight() : 0.0f;
    // The width for a 60-pixel-high logo: a 300×150 image gives ratio 2 and width 120, and with a
    // padding of 10 the column ends at 140.
    const int logoWidth = (int)std::lround(ratio * 60.0f);
    const int columnEnd = juce::jmin(getWidth(), logoWidth + 2 * padding);
    logo->setBounds(padding, padding, juce::jmax(0, columnEnd - 2 * padding),
                    juce::jmax(0, topHeight - 2 * padding));

    const float height = exactRowHeight(*titleText, 3);
    // Centres the three-line title height on the band's middle; the band height is halved in
    // integers first.
    const int y = (int)((float)(topHeight / 2) - height * 0.5f);
    titleText->setBounds((int)((float)columnEnd - (float)padding * 0.5f), y, getWidth() - columnEnd,
                         juce::jmax(0, (int)height));

    // The centre of the logo column, 70 in the example above.
    return (float)(logoWidth + 2 * padding) * 0.5f;
}

void InfoDialogContent::layoutRows(int top, float rowCentre)
{
    int y = top, heightLeft = getHeight() - top;
    const int linkX = (int)(rowCentre - 1.0f);
    const auto advance = [&](juce::Component& row, int x, int wanted)
    {
        const int taken = placeRow(row, x, y, wanted, heightLeft, getWidth());
        y += taken;
        heightLeft -= taken;
    };

    advance(*siteLink, linkX, (int)(fontSize * 2.8f));
    // Text rows start left of the centre by their left indent so their glyphs line up with the
    // link text, which sits one pixel left of it.
    advance(*supportText, (int)(rowCentre - (float)supportText->getLeftIndent()), rowHeight(*supportText, 4));
    advance(*documentationLink, linkX, (int)((fontSize + fontSize) * 2.8f));
    advance(*trademarkText, (int)(rowCentre - (float)trademarkText->getLeftIndent()),
            rowHeight(*trademarkText, 3));
}

juce::DialogWindow* openAboutDialog(juce::Component& editor, const StylesStore& styles,
                                    juce::AudioProcessor::WrapperType wrapperType)
{
    juce::DialogWindow::LaunchOptions options;
    auto content = std::make_unique<InfoDialogContent>(styles, wrapperType);
    content->setLookAndFeel(&editor.getLookAndFeel());

    // The dialog takes ownership of the content, which is drawn with the editor's look-and-feel.
    options.content.setOwned(content.release());
    options.dialogTitle = "About " + juce::String(ProjectInfo::projectName);
    options.dialogBackgroundColour =
        editor.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = &editor;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    return options.launchAsync();
}
