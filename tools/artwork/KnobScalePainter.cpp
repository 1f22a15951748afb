/*
 * Prints a knob's scale on the panel around where the knob will sit. Ticks go just outside the
 * knob's frame, value texts go beyond the ticks, and the name is placed at an offset from the
 * centre. Ticks and texts take their angles from KnobPainter::angleFor with the knob's own sweep,
 * so they line up with the pointer at the same proportions.
 */
#include "KnobScalePainter.h"
#include "ArtworkStyle.h"
#include "PanelText.h"

namespace
{
bool isLarge(const ArtworkLayout::KnobSpec& knob)
{
    // Knobs of 100 px and up count as large and get bigger fonts.
    return knob.look.size >= 100;
}
} // namespace

KnobScalePainter::KnobScalePainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

void KnobScalePainter::paint(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob) const
{
    const auto centre = knob.bounds.toFloat().getCentre();
    // The radius sits 1.5 px outside the knob frame. The tick length is at least 5 px: a 60 px
    // knob gives 4.2, which is raised to 5, and a 120 px knob gives 8.4.
    const auto radius = (float)knob.look.size * 0.5f + 1.5f;
    const auto majorLength = juce::jmax(5.0f, (float)knob.look.size * 0.07f);

    paintTicks(g, knob, centre, radius, majorLength);
    paintValues(g, knob, centre, radius + majorLength + 3.0f);

    const auto nameFont = fonts.bold(isLarge(knob) ? 21.0f : 18.0f);
    PanelText::centred(g, knob.name, centre + knob.nameOffset, nameFont, ArtworkStyle::legend);
}

void KnobScalePainter::paintTicks(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob,
                                  juce::Point<float> centre, float radius, float majorLength) const
{
    // Knobs with five or fewer frames are treated as stepped switches, with one dot per position.
    // For example, 3 frames give 2 intervals and dots at 0, 0.5 and 1. Continuous knobs get 11
    // ticks, with the first, middle and last ones major.
    const auto stepped = knob.numFrames <= 5;
    const auto intervals = stepped ? knob.numFrames - 1 : 10;

    for (int i = 0; i <= intervals; ++i)
    {
        const auto proportion = (float)i / (float)intervals;
        const auto angle = KnobPainter::angleFor(proportion, knob.look.sweepDegrees);
        const auto major = stepped || i == 0 || i == intervals || i * 2 == intervals;
        const auto length = major ? majorLength : majorLength * 0.6f;

        g.setColour(major ? ArtworkStyle::tick : ArtworkStyle::tick.withAlpha(0.7f));
        if (stepped)
        {
            // Each dot is centred halfway along the major tick length.
            const auto dot = centre.getPointOnCircumference(radius + length * 0.5f, angle);
            g.fillEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre(dot));
            continue;
        }
        g.drawLine(juce::Line<float>(centre.getPointOnCircumference(radius, angle),
                                     centre.getPointOnCircumference(radius + length, angle)),
                   major ? 2.0f : 1.4f);
    }
}

void KnobScalePainter::paintValues(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob,
                                   juce::Point<float> centre, float radius) const
{
    const auto font = fonts.regular(isLarge(knob) ? 17.0f : 15.0f);
    const auto count = knob.scaleTexts.size();

    for (int i = 0; i < count; ++i)
    {
        // A single text sits at the middle position; several texts are spread evenly from end to
        // end.
        const auto proportion = count > 1 ? (float)i / (float)(count - 1) : 0.5f;
        const auto angle = KnobPainter::angleFor(proportion, knob.look.sweepDegrees);
        const auto& text = knob.scaleTexts[i];

        // Anchor the text by its edge nearest the knob, so it never runs into the ticks.
        const auto halfWidth = PanelText::width(text, font) * 0.5f + 1.0f;
        const auto halfHeight = font.getAscent() * 0.5f + 1.0f;
        const auto anchor = centre.getPointOnCircumference(radius, angle);
        // The text centre is pushed outward along the knob's radius by half the text's size. At
        // angle 0 it moves up by half its height. At the -135 degree end it moves left by about
        // 0.71 of its half width and down by about 0.71 of its half height.
        const juce::Point<float> textCentre(anchor.x + std::sin(angle) * halfWidth,
                                            anchor.y - std::cos(angle) * halfHeight);
        PanelText::centred(g, text, textCentre, font, ArtworkStyle::legendDim);
    }
}
