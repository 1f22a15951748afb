/*
 * Paints the tinted glass over the display and its grid. paint fills the window with a vertical
 * tint, then clips to the window and draws the frequency lines and labels, then the level lines
 * and labels. Both grids place their lines through the static xForFrequency and yForDecibels
 * mappings. Anything else drawn against these axes lines up with the grid only if it uses the same
 * two functions.
 */
#include "DisplayWindowPainter.h"

namespace
{
const juce::Colour glass{0xff04060b};
const juce::Colour gridInk{0xffb4bee6};

juce::String frequencyText(float hz)
{
    // Values from 1000 up print as whole kilohertz, so 1000 gives "1k" and 10000 gives "10k".
    // Lower values print as whole hertz, such as "500".
    return hz >= 1000.0f ? juce::String(juce::roundToInt(hz / 1000.0f)) + "k"
                         : juce::String(juce::roundToInt(hz));
}
} // namespace

DisplayWindowPainter::DisplayWindowPainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

float DisplayWindowPainter::xForFrequency(juce::Rectangle<float> window, float hz)
{
    // 20 Hz maps to the left edge and 20 kHz, a factor of 1000 higher, maps to the right edge on a
    // log scale. For example, 632 Hz gives log(31.6) / log(1000), about 0.5, the middle.
    // Frequencies below 20 Hz land left of the window.
    return window.getX() + window.getWidth() * std::log(hz / 20.0f) / std::log(1000.0f);
}

float DisplayWindowPainter::yForDecibels(juce::Rectangle<float> window, float db)
{
    // +16 dB maps to the top and -20 dB to the bottom, over 36 dB. For example, 0 dB lands 16/36,
    // about 44 %, of the way down.
    return window.getY() + window.getHeight() * (16.0f - db) / 36.0f;
}

void DisplayWindowPainter::paint(juce::Graphics& g, juce::Rectangle<float> window) const
{
    // The tint darkens from 13 % alpha at the top to 20 % at the bottom.
    g.setGradientFill(juce::ColourGradient(glass.withAlpha(0.13f), window.getTopLeft(), glass.withAlpha(0.2f),
                                           window.getBottomLeft(), false));
    g.fillRect(window);

    // The saved state restores the caller's clip afterwards, so the grid is held inside the window
    // without changing later drawing.
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(window.toNearestInt());
    paintFrequencyGrid(g, window);
    paintLevelGrid(g, window);
}

void DisplayWindowPainter::paintFrequencyGrid(juce::Graphics& g, juce::Rectangle<float> window) const
{
    // This walks 10, 20, ..., 90, 100, ... up to 90000 Hz. The bounds check drops everything up to
    // 20 Hz and from 20 kHz up, so lines run from 30 Hz to 10 kHz, with 100, 1000 and 10000 drawn
    // brighter.
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
        for (int step = 1; step <= 9; ++step)
        {
            const auto hz = decade * (float)step;
            if (hz <= 20.0f || hz >= 20000.0f)
                continue;
            const auto major = step == 1;
            g.setColour(gridInk.withAlpha(major ? 0.17f : 0.075f));
            g.drawVerticalLine(juce::roundToInt(xForFrequency(window, hz)), window.getY(),
                               window.getBottom());
        }

    const auto font = fonts.regular(15.0f);
    for (const auto hz : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
    {
        const auto x = xForFrequency(window, hz);
        g.setColour(gridInk.withAlpha(0.24f));
        g.setFont(font);
        // Each label starts 3 px right of its line and sits 20 px above the window's bottom edge.
        g.drawText(frequencyText(hz),
                   juce::Rectangle<float>(x + 3.0f, window.getBottom() - 20.0f, 40.0f, 18.0f),
                   juce::Justification::centredLeft, false);
    }
}

void DisplayWindowPainter::paintLevelGrid(juce::Graphics& g, juce::Rectangle<float> window) const
{
    const auto font = fonts.regular(15.0f);
    for (const auto db : {12.0f, 6.0f, 0.0f, -6.0f, -12.0f, -18.0f})
    {
        const auto y = juce::roundToInt(yForDecibels(window, db));
        // The 0 dB line is drawn brighter than the others.
        g.setColour(gridInk.withAlpha(db == 0.0f ? 0.2f : 0.09f));
        g.drawHorizontalLine(y, window.getX(), window.getRight());

        // Positive levels get an explicit "+", negative ones already carry their "-", and zero
        // prints plain.
        const auto text =
            db > 0.0f ? "+" + juce::String(juce::roundToInt(db)) : juce::String(juce::roundToInt(db));
        g.setColour(gridInk.withAlpha(0.24f));
        g.setFont(font);
        // The label box ends 1 px above its line, so the text sits just over the line it names.
        g.drawText(text + " dB", juce::Rectangle<float>(window.getX() + 6.0f, (float)y - 17.0f, 60.0f, 16.0f),
                   juce::Justification::centredLeft, false);
    }
}
