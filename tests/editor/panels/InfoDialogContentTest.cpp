/*
 * Checks the info dialog's content: where its logo, title, links and texts land on a 300 x 275
 * canvas, and the text and fonts they show. It also checks the trademark line chosen by the
 * plugin's wrapper type, and the info button whose callback opens the dialog. The fixture fills
 * its styles from the stylesheet before any test builds a component from them.
 */
#include "editor/panels/InfoDialogContent.h"
#include "editor/panels/InfoButton.h"

#include <gtest/gtest.h>

namespace
{
class InfoDialogContentTest : public testing::Test
{
protected:
    InfoDialogContentTest() { styles.fillFromStylesheet(); }

    StylesStore styles;
};
} // namespace

TEST_F(InfoDialogContentTest, LaysOutItsChildrenOnTheScaledCanvas)
{
    InfoDialogContent content(styles, juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 300, 275));
    EXPECT_EQ(content.getLogo().getBounds(), juce::Rectangle<int>(32, 32, 51, 60));
    EXPECT_EQ(content.getTitleText().getBounds(), juce::Rectangle<int>(99, 36, 185, 51));
    EXPECT_EQ(content.getSiteLink().getBounds(), juce::Rectangle<int>(56, 124, 188, 16));
    EXPECT_EQ(content.getSupportText().getBounds(), juce::Rectangle<int>(53, 140, 194, 60));
    EXPECT_EQ(content.getDocumentationLink().getBounds(), juce::Rectangle<int>(56, 200, 188, 33));
    // The documentation link ends at 200 + 33 = 233, so the trademark text gets 275 - 233 = 42 of
    // the canvas's height.
    EXPECT_EQ(content.getTrademarkText().getBounds(), juce::Rectangle<int>(53, 233, 194, 42))
        << "cut to the height that is left";
}

TEST_F(InfoDialogContentTest, ShowsNameVersionLinksAndSupport)
{
    InfoDialogContent content(styles, juce::AudioProcessor::wrapperType_Standalone);

    EXPECT_EQ(content.getTitleText().getText(), "Quorlane\nV1.1.1");
    EXPECT_FLOAT_EQ(content.getTitleText().getFont().getHeight(), 13.2f) << "the version line's font";
    EXPECT_TRUE(content.getTitleText().getFont().isBold());
    EXPECT_EQ(content.getSiteLink().getButtonText(), "quorlane.example");
    EXPECT_EQ(content.getSiteLink().getURL().toString(false), "https://quorlane.example");
    EXPECT_EQ(content.getDocumentationLink().getButtonText(), "Documentation");
    EXPECT_TRUE(content.getLogo().getUrl().toString(false).startsWith("https://quorlane.example"));

    // fromLines splits at each line break, so the support text must hold exactly four lines, the
    // second of them empty.
    const auto support = juce::StringArray::fromLines(content.getSupportText().getText());
    ASSERT_EQ(support.size(), 4);
    EXPECT_EQ(support[0], "support@quorlane.example");
    EXPECT_EQ(support[1], "");
    EXPECT_EQ(support[2], "All rights reserved.");
    // The rights line as a user reads it: the copyright sign is one character, U+00A9.
    EXPECT_EQ(support[3], juce::String::charToString(0xa9) + " 2026 Quorlane");
    EXPECT_FLOAT_EQ(content.getSupportText().getFont().getHeight(), 12.0f);
    EXPECT_TRUE(content.getTitleText().isReadOnly());
}

TEST_F(InfoDialogContentTest, TrademarkLineFollowsThePluginFormat)
{
    using Processor = juce::AudioProcessor;
    // Only the VST3 and Audio Unit wrapper types get a trademark line; LV2, standalone and
    // undefined get empty text.
    const std::pair<Processor::WrapperType, const char*> cases[] = {
        {Processor::wrapperType_VST3, "VST is a registered trademark of Steinberg Media Technologies GmbH"},
        {Processor::wrapperType_AudioUnit, "Audio Unit is a registered trademark of Apple Inc."},
        {Processor::wrapperType_LV2, ""},
        {Processor::wrapperType_Standalone, ""},
        {Processor::wrapperType_Undefined, ""},
    };

    // A new content is built per case, as the wrapper type is given to the constructor.
    for (const auto& [type, text] : cases)
    {
        InfoDialogContent content(styles, type);
        EXPECT_EQ(content.getTrademarkText().getText(), text) << Processor::getWrapperTypeDescription(type);
        EXPECT_EQ(content.getTrademarkText().getHeight(), 42) << "an empty row still takes its place";
    }
}

TEST_F(InfoDialogContentTest, InfoButtonCallsItsCallbackWhenClicked)
{
    int clicks = 0;
    InfoButton button(styles, [&] { ++clicks; });
    // The normal image is 31 x 30 and the scale 0.5, so the button's size at that scale is 15.5 x
    // 15, rounded to the 16 x 15 set below.
    EXPECT_EQ(button.getNormalImage().getBounds(), juce::Rectangle<int>(0, 0, 31, 30));
    EXPECT_FLOAT_EQ(button.getScale(), 0.5f);

    button.setBounds(0, 0, 16, 15);
    EXPECT_EQ(button.getButton().getBounds(), juce::Rectangle<int>(0, 0, 16, 15));
    button.getButton().onClick();
    EXPECT_EQ(clicks, 1);

    // Invoking an empty std::function throws std::bad_function_call, so this line passes only if
    // the button does not call an empty callback.
    InfoButton silent(styles, {});
    silent.getButton().onClick(); // an empty callback does nothing
}
