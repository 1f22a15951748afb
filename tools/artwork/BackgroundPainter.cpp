/*
 * Builds the panel background on a transparent, canvas-sized ARGB image. The panel is painted
 * first, then the knob and meter scales. Then the four meter windows are cut fully transparent,
 * and the spectrum window is replaced by an alpha-limited glass layer.
 */
#include "BackgroundPainter.h"
#include "AlphaWindow.h"
#include "ArtworkLayout.h"
#include "DisplayWindowPainter.h"
#include "KnobScalePainter.h"
#include "MeterScalePainter.h"
#include "PanelPainter.h"

BackgroundPainter::BackgroundPainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

juce::Image BackgroundPainter::render() const
{
    const auto canvas = ArtworkLayout::canvas;
    juce::Image image(juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);

    {
        // The Graphics lives in this block so that it is gone before AlphaWindow edits the image's
        // pixels directly.
        juce::Graphics g(image);
        PanelPainter(fonts).paint(g);
        paintPrinting(g);
    }

    // Cutting comes after the printing, so anything painted inside a window is cleared with it.
    for (const auto& window : {ArtworkLayout::inputMeterWindow, ArtworkLayout::outputMeterWindow,
                               ArtworkLayout::compressorMeterWindow, ArtworkLayout::bandWindow})
        AlphaWindow::cutOut(image, window, windowSoftness);

    AlphaWindow::replaceWith(image, renderGlass(), ArtworkLayout::spectrumWindow, windowSoftness);
    return image;
}

void BackgroundPainter::paintPrinting(juce::Graphics& g) const
{
    const KnobScalePainter knobScales(fonts);
    for (const auto& knob : ArtworkLayout::knobs())
        knobScales.paint(g, knob);

    const MeterScalePainter meterScales(fonts);
    meterScales.paintLevelScale(g, ArtworkLayout::inputMeter, 64.0f);
    meterScales.paintLevelScale(g, ArtworkLayout::outputMeter, 2375.0f);
    meterScales.paintGainReductionScale(g, ArtworkLayout::compressorMeter, 163.0f);
}

juce::Image BackgroundPainter::renderGlass() const
{
    const auto canvas = ArtworkLayout::canvas;
    juce::Image glass(juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);

    {
        juce::Graphics g(glass);
        DisplayWindowPainter(fonts).paint(g, ArtworkLayout::spectrumWindow.toFloat());
    }

    // Only the spectrum window's pixels have their alpha clamped, with colour scaled alongside;
    // that area is all replaceWith() takes from the glass.
    AlphaWindow::limitAlpha(glass, ArtworkLayout::spectrumWindow, glassMinAlpha, glassMaxAlpha);
    return glass;
}
