/*
 * Prints the tick scales beside the meters: a vertical level scale and a horizontal gain-reduction
 * scale. Each maps decibels linearly across the meter rectangle it is given, using the file's two
 * constants as the ends of its scale.
 */
#include "MeterScalePainter.h"
#include "ArtworkStyle.h"
#include "PanelText.h"

namespace
{
// -60 dB is the bottom of the level scale, and 20 dB is the right end of the gain-reduction scale.
constexpr float levelFloorDb = -60.0f;
constexpr float reductionRangeDb = 20.0f;
} // namespace

MeterScalePainter::MeterScalePainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

void MeterScalePainter::paintLevelScale(juce::Graphics& g, juce::Rectangle<int> meter, float tickRight) const
{
    const auto font = fonts.regular(15.0f);
    const auto top = (float)meter.getY();
    const auto height = (float)meter.getHeight();

    // There is a tick every 3 dB from 0 down to -60, 21 ticks in all. Every 6 dB tick gets a
    // longer mark and a label, and the ticks from 0 to -6 take the accent colour.
    for (int db = 0; db >= (int)levelFloorDb; db -= 3)
    {
        // 0 dB is at the meter's top and -60 at its bottom. For example, -30 dB gives top + height
        // × 0.5.
        const auto y = top + height * (float)db / levelFloorDb;
        const auto labelled = db % 6 == 0;
        const auto length = labelled ? 8.0f : 4.0f;
        g.setColour(db >= -6 ? ArtworkStyle::analogAccent : ArtworkStyle::tick);
        g.drawLine(tickRight - length, y, tickRight, y, labelled ? 1.8f : 1.2f);

        if (labelled)
        {
            // The label box is 38 px wide, right-aligned, and ends 12 px left of the tick ends.
            const auto area = juce::Rectangle<float>(tickRight - 50.0f, y - 9.0f, 38.0f, 18.0f);
            PanelText::inArea(g, juce::String(db), area, juce::Justification::centredRight, font,
                              ArtworkStyle::legendDim);
        }
    }
}

void MeterScalePainter::paintGainReductionScale(juce::Graphics& g, juce::Rectangle<int> meter,
                                                float tickTop) const
{
    const auto font = fonts.regular(15.0f);
    // The amber bar starts one display pixel (two canvas units) left of the meter and spans two more.
    const auto left = (float)meter.getX() - 2.0f;
    const auto width = (float)meter.getWidth() + 4.0f;

    for (int db = 0; db <= (int)reductionRangeDb; ++db)
    {
        // 0 dB is at the widened left edge and 20 dB at the right. There are 21 ticks, with a
        // label every 5 dB.
        const auto x = left + width * (float)db / reductionRangeDb;
        const auto labelled = db % 5 == 0;
        g.setColour(ArtworkStyle::tick);
        g.drawLine(x, tickTop, x, tickTop + (labelled ? 8.0f : 4.0f), labelled ? 1.8f : 1.2f);

        if (labelled)
            PanelText::centred(g, juce::String(db), {x, tickTop + 19.0f}, font, ArtworkStyle::legendDim);
    }
}
