/*
 * Builds every display, every control and the background as children, sizes them from the
 * design-unit table scaled to pixels, and refreshes the spectrum analysers from a 30 ms timer.
 * Creation order is stacking order: each stack() call puts the new child in front of all earlier
 * ones. The displays, made first, sit behind the background artwork and show through its windows,
 * while everything made after the background sits on top. Each tick measures the time since the
 * previous one and repaints only the analysers that report a change.
 */
#include "editor/panels/MainPanel.h"

#include "BinaryData.h"
#include "editor/components/ExtendedImageComponent.h"
#include "editor/components/StripImageLinearSelector.h"
#include "editor/components/StripImageRotary.h"
#include "editor/components/StripImageSwitch.h"
#include "editor/panels/InfoButton.h"
#include "editor/panels/PanelLayout.h"
#include "editor/viewers/DESMeterViewer.h"
#include "editor/viewers/EqVisualizationPanel.h"
#include "editor/viewers/FreqRangeMeter.h"
#include "editor/viewers/LevelMeterViewer.h"
#include "editor/viewers/OptoMeterViewer.h"
#include "editor/viewers/SpectrumVisualizer.h"

#include <cmath>

namespace
{
/** An embedded image by its resource name, through the image cache so editors share it. */
juce::Image artwork(const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource((juce::String(name) + "_png").toRawUTF8(), size);
    // A name with no embedded resource yields an invalid image rather than failing.
    return data != nullptr ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
}

// Fixed ARGB tints for the input and output spectrum traces.
constexpr juce::uint32 inputSpectrumColour = 0xff40496f;
constexpr juce::uint32 outputSpectrumColour = 0xff6575b6;
} // namespace

MainPanel::MainPanel(const StylesStore& styles, AppState& state, std::function<void()> onInfoClicked)
    : StyledComponent(styles)
    , appState(state)
    , scale(styles.getNumber(StylesStore::uiScale))
{
    createDisplays();
    createControls(std::move(onInfoClicked));
    // The timer starts only after every child exists, because tick() uses the analysers.
    startTimer(30);
}

MainPanel::~MainPanel()
{
    // Stops the ticks before the analysers they touch are destroyed.
    stopTimer();
}

void MainPanel::createDisplays()
{
    stack(inputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.inputLevelMonitor));
    stack(outputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.outputLevelMonitor));
    stack(compressorMeter, std::make_unique<OptoMeterViewer>(styles, *appState.compressorGainMonitor));

    // Each analyser exists only when its audio buffer does, and every later use of it checks for
    // null.
    if (appState.inputLastBuffer != nullptr)
        stack(inputSpectrum,
              std::make_unique<SpectrumVisualizer>(styles, *appState.inputLastBuffer,
                                                   juce::Colour(inputSpectrumColour), spectrumScale));
    if (appState.outputLastBuffer != nullptr)
        stack(outputSpectrum,
              std::make_unique<SpectrumVisualizer>(styles, *appState.outputLastBuffer,
                                                   juce::Colour(outputSpectrumColour), spectrumScale));

    initEqVisualizationPanel();
    stack(deEsserRangeMeter, std::make_unique<FreqRangeMeter>(styles, appState));
}

void MainPanel::initEqVisualizationPanel()
{
    // The callback captures this panel, and the panel owns the curve, which is destroyed with it.
    stack(eqVisualizationPanel,
          std::make_unique<EqVisualizationPanel>(styles, appState, [this] { return currentSampleRate(); }));
}

void MainPanel::createControls(std::function<void()> onInfoClicked)
{
    auto backgroundImage = std::make_unique<ExtendedImageComponent>();
    backgroundImage->setImagePlacement(juce::RectanglePlacement::stretchToFit);
    backgroundImage->setImage(artwork("mainBackground"));
    // The artwork never changes, but the analysers under it repaint every 30 ms: keep it rendered
    // at its size so those repaints copy it instead of resampling the full-size image each time.
    backgroundImage->setBufferedToImage(true);
    stack(background, std::move(backgroundImage));

    stack(infoButton, std::make_unique<InfoButton>(styles, std::move(onInfoClicked)));

    // Stacked in the same order as PanelLayout::controls; changing this order changes which
    // control is drawn in front.
    for (size_t i = 0; i < bandKnobs.size(); ++i)
        stack(bandKnobs[i], createKnob(PanelLayout::bandKnobs[i]));
    stack(isolateDeEssedSwitch, createSwitch(PanelLayout::isolateDeEssedSwitch));
    const auto& selector = PanelLayout::dspOrderSelector;
    stack(dspOrderSelectorControl, std::make_unique<StripImageLinearSelector>(
                                       appState, styles, selector.parameterId, artwork(selector.strip),
                                       selector.numFrames, false, true));
    stack(analogEnabledSwitch, createSwitch(PanelLayout::analogEnabledSwitch));
    stack(outputLevelKnob, createKnob(PanelLayout::outputLevelKnob));
    // Created after the background so the meter lies over it, as the layout expects.
    stack(deEsserMeter, std::make_unique<DESMeterViewer>(styles, *appState.deEsserReductionMonitor));
}

std::unique_ptr<StripImageRotary> MainPanel::createKnob(const PanelLayout::Control& knob)
{
    // Knob strips are laid out horizontally.
    return std::make_unique<StripImageRotary>(appState, styles, knob.parameterId, artwork(knob.strip),
                                              knob.numFrames, false);
}

std::unique_ptr<StripImageSwitch> MainPanel::createSwitch(const PanelLayout::Control& button)
{
    // Horizontal strips, inverted, so the on state shows the strip's first frame.
    return std::make_unique<StripImageSwitch>(appState, styles, button.parameterId, artwork(button.strip),
                                              false, true);
}

void MainPanel::paint(juce::Graphics& g)
{
    g.fillAll(styles.getColour(StylesStore::windowBackground));
}

void MainPanel::placeScaled(juce::Component* child, const PanelLayout::Bounds& bounds)
{
    // Children that are absent, such as a missing analyser, are skipped.
    if (child != nullptr)
        child->setBounds(toPixels(bounds.x), toPixels(bounds.y), toPixels(bounds.width),
                         toPixels(bounds.height));
}

int MainPanel::toPixels(int designValue) const
{
    // Rounds to the nearest pixel: at scale 0.5, 987 becomes 493.5, which rounds to 494.
    return (int)std::lround((float)designValue * scale);
}

void MainPanel::resized()
{
    background->setBounds(getLocalBounds());

    const auto& image = infoButton->getNormalImage();
    const float buttonScale = infoButton->getScale();
    // Only the position comes from the layout; the size is the normal image's size times the
    // button's own scale.
    infoButton->setBounds(toPixels(PanelLayout::infoButton.x), toPixels(PanelLayout::infoButton.y),
                          (int)std::lround((float)image.getWidth() * buttonScale),
                          (int)std::lround(buttonScale * (float)image.getHeight()));

    for (size_t i = 0; i < bandKnobs.size(); ++i)
        placeScaled(bandKnobs[i].get(), PanelLayout::bandKnobs[i].bounds);
    placeScaled(isolateDeEssedSwitch.get(), PanelLayout::isolateDeEssedSwitch.bounds);
    placeScaled(dspOrderSelectorControl.get(), PanelLayout::dspOrderSelector.bounds);
    placeScaled(analogEnabledSwitch.get(), PanelLayout::analogEnabledSwitch.bounds);
    placeScaled(outputLevelKnob.get(), PanelLayout::outputLevelKnob.bounds);
    placeScaled(inputLevelMeter.get(), PanelLayout::inputLevelMeter.bounds);
    placeScaled(outputLevelMeter.get(), PanelLayout::outputLevelMeter.bounds);
    placeScaled(compressorMeter.get(), PanelLayout::compressorMeter.bounds);
    // Both analysers and the curve cover the same area, stacked in their creation order.
    for (auto* display : std::initializer_list<juce::Component*>{inputSpectrum.get(), outputSpectrum.get(),
                                                                 eqVisualizationPanel.get()})
        placeScaled(display, PanelLayout::spectrum.bounds);
    placeScaled(deEsserMeter.get(), PanelLayout::deEsserMeter);
    placeScaled(deEsserRangeMeter.get(), PanelLayout::deEsserRangeMeter.bounds);
}

void MainPanel::timerCallback()
{
    tick(juce::Time::getMillisecondCounterHiRes());
}

float MainPanel::tick(double nowMs)
{
    // The first tick has no previous time and assumes one timer period; otherwise a previous tick
    // at 1000 ms and this one at 1032 ms give 32.
    const float elapsed = lastTimerMs > 0.0 ? (float)(nowMs - lastTimerMs) : 30.0f;
    lastTimerMs = nowMs;

    // A trace that did not change (no new audio, and settled) costs neither an analysis nor a repaint.
    for (auto* spectrum : {inputSpectrum.get(), outputSpectrum.get()})
        if (spectrum != nullptr && spectrum->reAnalyze(elapsed))
            spectrum->repaint();

    return elapsed;
}

double MainPanel::currentSampleRate() const
{
    if (appState.outputLastBuffer != nullptr)
        return appState.outputLastBuffer->getSampleRate();
    if (appState.inputLastBuffer != nullptr)
        return appState.inputLastBuffer->getSampleRate();
    // With neither buffer present, the curve falls back to 48000 Hz.
    return 48000.0;
}
