/*
 * Builds review images from a finished ArtworkSet. render paints invented display contents, lays
 * the main background over them, then draws one chosen frame of every knob, switch, selector and
 * LED at its layout position. Everything is drawn in design-canvas coordinates under a single
 * scale transform, so the scale changes only the output resolution. Film strips are fetched by
 * name and sliced into equal-width frames by drawFrame; contactSheet slices one strip the same way
 * without needing the artwork set. The spectra and the EQ curve come from closed-form formulas,
 * not from audio.
 */
#include "PreviewRenderer.h"
#include "ArtworkLayout.h"
#include "DisplayWindowPainter.h"

namespace
{
// Knob positions shown in the preview, by strip name, as frame indices.
const std::map<juce::String, int> previewFrames{
    {PanelLayout::outputLevelKnob.strip, 58},          {PanelLayout::highShelfGainKnob.strip, 66},
    {PanelLayout::highShelfFrequencyKnob.strip, 12},   {PanelLayout::bellGainKnob.strip, 74},
    {PanelLayout::bellFrequencyKnob.strip, 62},        {PanelLayout::bellQKnob.strip, 21},
    {PanelLayout::lowCutSlopeKnob.strip, 1},           {PanelLayout::lowCutFrequencyKnob.strip, 40},
    {PanelLayout::deEsserLeftCrossoverKnob.strip, 50}, {PanelLayout::deEsserRightCrossoverKnob.strip, 71},
    {PanelLayout::deEsserReductionKnob.strip, 35},     {PanelLayout::compressorOutputGainKnob.strip, 62},
    {PanelLayout::compressorThresholdKnob.strip, 70}};

// A parabola in octaves from 180 Hz, steeper below it (1.6) than above (0.3), plus a bump near
// 2800 Hz, a ripple that fades with frequency and a tilt in dB per octave; e.g. at 720 Hz octaves
// = 2 and the body is -22 - 2 * 4 * 0.3 = -24.4.
float pseudoSpectrumDb(float hz, float tilt)
{
    const auto octaves = std::log2(hz / 180.0f);
    const auto body = -22.0f - 2.0f * octaves * octaves * (octaves > 0.0f ? 0.3f : 1.6f);
    const auto formant = 6.0f * std::exp(-std::pow(std::log2(hz / 2800.0f) * 1.8f, 2.0f));
    const auto ripple = 2.5f * std::sin(hz * 0.011f) * std::exp(-hz / 3000.0f);
    return body + formant + ripple + tilt * octaves;
}

float eqResponseDb(float hz)
{
    // The low cut gives about -3 dB at 90 Hz and, at 45 Hz where the ratio is 2, -10 * log10(257),
    // about -24 dB; the bell adds up to 4 dB at 3200 Hz and the shelf rises towards 2.5 dB, giving
    // 1.25 dB at 9000 Hz.
    const auto ratio = 90.0f / hz;
    const auto lowCut = -10.0f * std::log10(1.0f + std::pow(ratio, 8.0f));
    const auto bell = 4.0f * std::exp(-std::pow(std::log2(hz / 3200.0f) * 1.3f, 2.0f));
    const auto shelf = 2.5f / (1.0f + std::pow(9000.0f / hz, 2.0f));
    return lowCut + bell + shelf;
}
} // namespace

PreviewRenderer::PreviewRenderer(const ArtworkSet& artworkToShow)
    : artwork(artworkToShow)
{
}

juce::Image PreviewRenderer::render(float scale) const
{
    const auto canvas = ArtworkLayout::canvas;
    // Pixel size is the canvas size times the scale, rounded; the image starts cleared.
    juce::Image image(juce::Image::ARGB, juce::roundToInt((float)canvas.getWidth() * scale),
                      juce::roundToInt((float)canvas.getHeight() * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    // Black under everything keeps the result opaque wherever no layer covers it.
    g.fillAll(juce::Colours::black);
    paintDisplays(g);
    // Displays are painted first, so they show only where the background image lets them through;
    // the controls then go on top.
    g.drawImage(artwork.get("mainBackground"), canvas.toFloat());
    paintControls(g);
    return image;
}

juce::Image PreviewRenderer::contactSheet(const juce::Image& strip, int numFrames, int columns)
{
    // Frames are taken to be equal in width; integer division drops any leftover columns. Rows
    // round up, e.g. 75 frames in 8 columns give 10 rows, with the last row holding 3 frames and
    // the sheet colour showing in its empty cells.
    const auto frameWidth = strip.getWidth() / numFrames;
    const auto frameHeight = strip.getHeight();
    const auto rows = (numFrames + columns - 1) / columns;
    juce::Image sheet(juce::Image::ARGB, columns * frameWidth, rows * frameHeight, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff202228));

    for (int frame = 0; frame < numFrames; ++frame)
        g.drawImage(strip, (frame % columns) * frameWidth, (frame / columns) * frameHeight, frameWidth,
                    frameHeight, frame * frameWidth, 0, frameWidth, frameHeight);
    return sheet;
}

void PreviewRenderer::paintDisplays(juce::Graphics& g) const
{
    paintLevelMeter(g, ArtworkLayout::inputMeter.toFloat(), -9.0f);
    paintLevelMeter(g, ArtworkLayout::outputMeter.toFloat(), -4.5f);

    const auto compressor = ArtworkLayout::compressorMeter.toFloat();
    g.setColour(juce::Colours::black);
    g.fillRect(compressor);
    g.setColour(juce::Colour(0xffe0931f));
    // The compressor meter is shown with 7/20 of its width lit.
    g.fillRect(compressor.withWidth(compressor.getWidth() * 7.0f / 20.0f));

    paintSpectra(g, ArtworkLayout::spectrum.toFloat());
    paintEqCurve(g, ArtworkLayout::spectrum.toFloat());
    paintBandDisplay(g, ArtworkLayout::bandDisplay.toFloat());
}

void PreviewRenderer::paintLevelMeter(juce::Graphics& g, juce::Rectangle<float> area, float db) const
{
    juce::ColourGradient gradient(juce::Colour(0xfff1f1f1), area.getBottomLeft(), juce::Colour(0xffe10000),
                                  area.getTopLeft(), false);
    // Off-white runs from the bottom up to 0.9 of the height, then turns red from 55/60 of the
    // height to the top.
    gradient.addColour(0.9, juce::Colour(0xfff1f1f1));
    gradient.addColour(55.0 / 60.0, juce::Colour(0xffe10000));
    g.setGradientFill(gradient);
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    // A black mask from the top covers -db/60 of the height, so the meter spans 60 dB; e.g. -9 dB
    // hides the top 15 percent.
    g.fillRect(area.withHeight(area.getHeight() * -db / 60.0f));
}

void PreviewRenderer::paintSpectra(juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto trace = [&](float tilt, float offsetDb, juce::Colour colour)
    {
        juce::Path path;
        path.startNewSubPath(area.getBottomLeft());
        for (auto x = 0.0f; x <= area.getWidth(); x += 2.0f)
        {
            // Frequency is logarithmic across the width: x = 0 gives 20 Hz, the full width 20 kHz,
            // and the middle about 632 Hz.
            const auto hz = 20.0f * std::pow(1000.0f, x / area.getWidth());
            const auto db =
                juce::jlimit(-50.0f, 0.0f, pseudoSpectrumDb(hz, tilt) + offsetDb + eqResponseDb(hz) * 0.5f);
            path.lineTo(area.getX() + x, area.getBottom() - area.getHeight() * (db + 50.0f) / 50.0f);
        }
        path.lineTo(area.getBottomRight());
        path.closeSubPath();
        g.setColour(colour);
        g.fillPath(path);
        g.strokePath(path, juce::PathStrokeType(4.0f));
    };

    // The clip is saved and restored so that the fill and the 4-pixel stroke stay inside the
    // display window.
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.toNearestInt());
    trace(0.0f, 0.0f, juce::Colour(0xff40496f));
    // The second trace is tilted up by 0.6 dB per octave, drops 3 dB and is drawn over the first.
    trace(0.6f, -3.0f, juce::Colour(0xff6575b6));
}

void PreviewRenderer::paintEqCurve(juce::Graphics& g, juce::Rectangle<float> area) const
{
    juce::Path curve;
    for (auto x = 0.0f; x <= area.getWidth(); x += 2.0f)
    {
        const auto hz = 20.0f * std::pow(1000.0f, x / area.getWidth());
        const juce::Point<float> point(
            area.getX() + x,
            DisplayWindowPainter::yForDecibels(area, juce::jlimit(-20.0f, 16.0f, eqResponseDb(hz))));
        // x starts at exactly 0.0, so this compare picks out only the first point.
        if (x == 0.0f)
            curve.startNewSubPath(point);
        else
            curve.lineTo(point);
    }
    g.setColour(juce::Colours::white);
    g.strokePath(curve, juce::PathStrokeType(4.0f));
}

void PreviewRenderer::paintBandDisplay(juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setColour(juce::Colour(0xff30395f));
    g.fillRect(area);
    const auto w = area.getWidth();
    g.setColour(juce::Colours::black);
    // The dark band starts at a quarter of the width and is (1 + 5/7 - 0.5) * 0.5, about 0.607, of
    // it wide, ending near 0.857 of the width.
    g.fillRect(area.withX(area.getX() + 0.25f * w).withWidth((1.0f + 5.0f / 7.0f - 0.5f) * w * 0.5f));
    g.setColour(juce::Colours::white);
    g.setFont(20.0f);
    // The labels are inset by 5 percent of the width from each side.
    const auto labels = area.reduced(w * 0.05f, 0.0f);
    g.drawText("7000 Hz", labels, juce::Justification::centredLeft, false);
    g.drawText("14000 Hz", labels, juce::Justification::centredRight, false);
}

void PreviewRenderer::paintControls(juce::Graphics& g) const
{
    const auto info = ArtworkLayout::infoButton.toFloat();
    g.drawImage(artwork.get("infoButtonNormal"), info);

    for (const auto& knob : ArtworkLayout::knobs())
        drawFrame(g, knob.stripName, knob.numFrames, previewFrames.at(knob.stripName), knob.bounds.toFloat());

    const auto& switches = ArtworkLayout::switches();
    // This needs at least two switches; the first is shown off (frame 0) and the second on (frame
    // 1).
    drawFrame(g, switches[0].stripName, 2, 0, switches[0].bounds.toFloat());
    drawFrame(g, switches[1].stripName, 2, 1, switches[1].bounds.toFloat());
    const auto& selector = PanelLayout::dspOrderSelector;
    drawFrame(g, selector.strip, selector.numFrames, 0, ArtworkLayout::orderSelector.toFloat());
    paintLeds(g, 0.55f);
}

void PreviewRenderer::paintLeds(juce::Graphics& g, float proportion) const
{
    constexpr int leds = 9;
    const auto meter = ArtworkLayout::ledMeter.toFloat();
    const auto slot = meter.getWidth() / (float)leds;

    for (int i = 0; i < leds; ++i)
    {
        // Each LED takes its own slice of the proportion: with 0.55, 9 * 0.55 = 4.95, so LEDs 0 to
        // 3 are fully lit, LED 4 is 0.95 lit and the rest are dark.
        const auto lit = juce::jlimit(0.0f, 1.0f, (float)leds * proportion - (float)i);
        const auto position = (float)(ArtworkSet::ledFrames - 1) * lit;
        const auto frame = juce::roundToInt(std::floor(position));
        // Each 53 by 45 LED is centred in its slot of the meter.
        const juce::Rectangle<float> led(meter.getX() + (float)i * slot + (slot - 53.0f) * 0.5f,
                                         meter.getY() + (meter.getHeight() - 45.0f) * 0.5f, 53.0f, 45.0f);
        const auto fraction = position - (float)frame;
        // The two neighbouring frames are cross-faded by the fractional position; at full
        // brightness the position lands on the last frame with no fraction, so no later frame is
        // drawn.
        g.setOpacity(1.0f - fraction);
        drawFrame(g, "deEsserLedStrip", ArtworkSet::ledFrames, frame, led);
        if (fraction > 0.0f)
        {
            g.setOpacity(fraction);
            drawFrame(g, "deEsserLedStrip", ArtworkSet::ledFrames, frame + 1, led);
        }
        // Opacity is reset so later drawing is not faded.
        g.setOpacity(1.0f);
    }
}

void PreviewRenderer::drawFrame(juce::Graphics& g, const juce::String& stripName, int numFrames, int frame,
                                juce::Rectangle<float> destination) const
{
    const auto strip = artwork.get(stripName);
    // Integer division: the strip width is taken to be a whole multiple of the frame count.
    const auto frameWidth = strip.getWidth() / numFrames;
    const auto source = strip.getClippedImage({frame * frameWidth, 0, frameWidth, strip.getHeight()});
    g.drawImage(source, destination);
}
