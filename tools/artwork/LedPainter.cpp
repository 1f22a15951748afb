/*
 * Draws one LED frame: a halo when lit, a black bezel, a lens, and a glass reflection. The lens
 * moves from a dim version of the colour to the full colour, with a core that whitens as it
 * brightens. The step becomes a level from 0 to 1 and every layer scales with it, so frames 0 to
 * numSteps - 1 run from off to fully lit.
 */
#include "LedPainter.h"

LedPainter::LedPainter(juce::Colour colourToUse, int steps)
    : colour(colourToUse)
    , numSteps(steps)
{
}

juce::Rectangle<float> LedPainter::lensArea(int width, int height)
{
    // The lens is a fixed 24 × 15 px, centred in the frame whatever the frame's size.
    return juce::Rectangle<float>(24.0f, 15.0f).withCentre({(float)width * 0.5f, (float)height * 0.5f});
}

void LedPainter::paint(juce::Graphics& g, int width, int height, int step) const
{
    // The level is step / (numSteps - 1). For example, with 5 steps, step 2 gives 0.5. An LED with
    // a single step is always fully lit.
    const auto level = numSteps > 1 ? (float)step / (float)(numSteps - 1) : 1.0f;
    const auto lens = lensArea(width, height);
    const auto centre = lens.getCentre();

    if (level > 0.0f)
    {
        // The light spills onto the panel around the lens; neighbouring segments overlap there.
        juce::ColourGradient halo(colour.withAlpha(0.42f * level * level), centre, colour.withAlpha(0.0f),
                                  centre.translated((float)width * 0.5f, 0.0f), true);
        g.setGradientFill(halo);
        g.fillEllipse(juce::Rectangle<float>((float)width, (float)height).withCentre(centre));
    }

    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(lens.expanded(2.0f), 4.0f);

    // The off colour keeps 20 % of the brightness and 70 % of the saturation. body then blends
    // linearly from it to the full colour as the level rises.
    const auto dark = colour.withMultipliedBrightness(0.2f).withMultipliedSaturation(0.7f);
    const auto body = dark.interpolatedWith(colour, level);
    const auto core = body.interpolatedWith(juce::Colours::white, 0.55f * level);
    g.setGradientFill(juce::ColourGradient(core, centre, body, lens.getTopLeft(), true));
    g.fillRoundedRectangle(lens, 2.5f);

    // Glass: a soft reflection on the upper half.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.16f + 0.2f * level),
                                           lens.getTopLeft(), juce::Colours::white.withAlpha(0.0f),
                                           lens.getTopLeft().translated(0.0f, lens.getHeight() * 0.6f),
                                           false));
    // The reflection is inset 1.5 px and covers roughly the upper half of the lens.
    g.fillRoundedRectangle(lens.reduced(1.5f).withTrimmedBottom(lens.getHeight() * 0.45f), 2.0f);
}
