/*
 * Renders every editor image once, in the constructor, and keeps each one in a map by name. The
 * background comes first, then the knob strips, the switch strips, the order selector strip and
 * the small single pieces. The fonts are held by reference and read while the painters run during
 * construction. Names are map keys, so a later image with the same name would replace an earlier
 * one.
 */
#include "ArtworkSet.h"
#include "ArtworkLayout.h"
#include "ArtworkStyle.h"
#include "BackgroundPainter.h"
#include "FilmStrip.h"
#include "InfoButtonPainter.h"
#include "KnobPainter.h"
#include "LedPainter.h"
#include "LogoPainter.h"
#include "OrderSelectorPainter.h"
#include "SwitchPainter.h"

ArtworkSet::ArtworkSet(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
    all["mainBackground"] = BackgroundPainter(fonts).render();
    addKnobs();
    addSwitches();
    addOrderSelector();
    addSmallPieces();
}

juce::Image ArtworkSet::get(const juce::String& name) const
{
    const auto found = all.find(name);
    // An unknown name yields a null juce::Image rather than inserting an entry.
    return found != all.end() ? found->second : juce::Image();
}

void ArtworkSet::addKnobs()
{
    for (const auto& knob : ArtworkLayout::knobs())
    {
        const KnobPainter painter(knob.look);
        // Frames map evenly onto positions 0 to 1: with 101 frames, frame 50 paints 0.5 and the
        // last frame paints 1.
        const auto last = (float)(knob.numFrames - 1);
        all[knob.stripName] =
            FilmStrip::render(knob.numFrames, knob.look.size, knob.look.size,
                              [&](juce::Graphics& g, int frame) { painter.paint(g, (float)frame / last); });
    }
}

void ArtworkSet::addSwitches()
{
    // The switches show their first frame when on and their second when off.
    for (const auto& spec : ArtworkLayout::switches())
    {
        const SwitchPainter painter(fonts, spec.text, spec.accent);
        const auto width = spec.bounds.getWidth();
        const auto height = spec.bounds.getHeight();
        all[spec.stripName] = FilmStrip::render(2, width, height,
                                                [&](juce::Graphics& g, int frame)
                                                { painter.paint(g, width, height, frame == 0); });
    }
}

void ArtworkSet::addOrderSelector()
{
    // Frame f shows choice 5 - f lit: the selector reads its frames from the top position down.
    const OrderSelectorPainter painter(fonts);
    const auto bounds = ArtworkLayout::orderSelector;
    const auto orderFrames = PanelLayout::dspOrderSelector.numFrames;
    // With six frames, frame 0 paints choice 5 and frame 5 paints choice 0.
    all[PanelLayout::dspOrderSelector.strip] = FilmStrip::render(
        orderFrames, bounds.getWidth(), bounds.getHeight(),
        [&](juce::Graphics& g, int frame)
        { painter.paint(g, bounds.getWidth(), bounds.getHeight(), orderFrames - 1 - frame); });
}

void ArtworkSet::addSmallPieces()
{
    const LedPainter led(ArtworkStyle::deEsserAccent, ledFrames);
    // Each frame of the LED strip is 53 by 45, with one frame per index from 0 to ledFrames - 1,
    // four in all.
    all["deEsserLedStrip"] = FilmStrip::render(
        ledFrames, 53, 45, [&](juce::Graphics& g, int frame) { led.paint(g, 53, 45, frame); });

    const auto info = ArtworkLayout::infoButton;
    // Both info button images come from the same painter, each as a single frame. They differ only
    // in the highlight flag, which also picks the name.
    for (const auto highlighted : {false, true})
        all[highlighted ? "infoButtonOver" : "infoButtonNormal"] =
            FilmStrip::render(1, info.getWidth(), info.getHeight(),
                              [&](juce::Graphics& g, int) {
                                  InfoButtonPainter::paint(g, info.getWidth(), info.getHeight(), highlighted);
                              });

    all["aboutLogo"] =
        FilmStrip::render(1, 80, 94, [&](juce::Graphics& g, int) { LogoPainter::paint(g, 80, 94, fonts); });
}
