#include "editor/panels/MainPanel.h"

#include "BinaryData.h"
#include "core/ParameterIds.h"
#include "editor/components/ExtendedImageComponent.h"
#include "editor/components/StripImageLinearSelector.h"
#include "editor/components/StripImageRotary.h"
#include "editor/components/StripImageSwitch.h"
#include "editor/panels/InfoButton.h"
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
    return data != nullptr ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
}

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
    startTimer(30);
}

MainPanel::~MainPanel()
{
    stopTimer();
}

void MainPanel::createDisplays()
{
    stack(inputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.inputLevelMonitor));
    stack(outputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.outputLevelMonitor));
    stack(compressorMeter, std::make_unique<OptoMeterViewer>(styles, *appState.compressorGainMonitor));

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

    stack(lowCutFrequencyKnob, createKnob(ParameterIds::lowCutFrequency, "lowCutFrequencyKnobStrip", 100));
    stack(lowCutSlopeKnob, createKnob(ParameterIds::lowCutSlope, "lowCutSlopeKnobStrip", 3));
    stack(bellFrequencyKnob, createKnob(ParameterIds::bellFrequency, "bellFrequencyKnobStrip", 100));
    stack(bellGainKnob, createKnob(ParameterIds::bellGain, "bellGainKnobStrip", 100));
    stack(bellQKnob, createKnob(ParameterIds::bellQ, "bellQKnobStrip", 100));
    stack(highShelfFrequencyKnob,
          createKnob(ParameterIds::highShelfFrequency, "highShelfFrequencyKnobStrip", 100));
    stack(highShelfGainKnob, createKnob(ParameterIds::highShelfGain, "highShelfGainKnobStrip", 100));
    stack(compressorThresholdKnob,
          createKnob(ParameterIds::compressorThreshold, "compressorThresholdKnobStrip", 100));
    stack(compressorOutputGainKnob,
          createKnob(ParameterIds::compressorOutputGain, "compressorOutputGainKnobStrip", 100));
    stack(deEsserLeftCrossoverKnob,
          createKnob(ParameterIds::deEsserLeftCrossover, "deEsserLeftCrossoverKnobStrip", 100));
    stack(deEsserRightCrossoverKnob,
          createKnob(ParameterIds::deEsserRightCrossover, "deEsserRightCrossoverKnobStrip", 100));
    stack(deEsserReductionKnob, createKnob(ParameterIds::deEsserReduction, "deEsserReductionKnobStrip", 100));
    stack(isolateDeEssedSwitch, createSwitch(ParameterIds::isolateDeEssed, "isolateDeEssedSwitchStrip"));
    stack(dspOrderSelectorControl,
          std::make_unique<StripImageLinearSelector>(appState, styles, ParameterIds::dspOrderSelector,
                                                     artwork("dspOrderSelectorStrip"), 6, false, true));
    stack(analogEnabledSwitch, createSwitch(ParameterIds::analogEnabled, "analogEnabledSwitchStrip"));
    stack(outputLevelKnob, createKnob(ParameterIds::outputLevel, "outputLevelKnobStrip", 100));
    stack(deEsserMeter, std::make_unique<DESMeterViewer>(styles, *appState.deEsserReductionMonitor));
}

std::unique_ptr<StripImageRotary> MainPanel::createKnob(const char* parameterId, const char* strip,
                                                        int numFrames)
{
    return std::make_unique<StripImageRotary>(appState, styles, parameterId, artwork(strip), numFrames,
                                              false);
}

std::unique_ptr<StripImageSwitch> MainPanel::createSwitch(const char* parameterId, const char* strip)
{
    return std::make_unique<StripImageSwitch>(appState, styles, parameterId, artwork(strip), false, true);
}

void MainPanel::paint(juce::Graphics& g)
{
    g.fillAll(styles.getColour(StylesStore::windowBackground));
}

void MainPanel::placeScaled(juce::Component* child, float x, float y, float width, float height)
{
    if (child == nullptr)
        return;

    const auto toPixels = [this](float designValue) { return (int)std::lround(designValue * scale); };
    child->setBounds(toPixels(x), toPixels(y), toPixels(width), toPixels(height));
}

void MainPanel::resized()
{
    if (background != nullptr)
        background->setBounds(getLocalBounds());

    if (infoButton != nullptr)
    {
        const auto& image = infoButton->getNormalImage();
        const float buttonScale = infoButton->getScale();
        infoButton->setBounds((int)std::lround(2449.0f * scale), (int)std::lround(50.0f * scale),
                              (int)std::lround((float)image.getWidth() * buttonScale),
                              (int)std::lround(buttonScale * (float)image.getHeight()));
    }

    placeScaled(lowCutFrequencyKnob.get(), 860, 29, 60, 60);
    placeScaled(lowCutSlopeKnob.get(), 760, 72, 60, 60);
    placeScaled(bellFrequencyKnob.get(), 850, 170, 60, 60);
    placeScaled(bellGainKnob.get(), 987, 111, 60, 60);
    placeScaled(bellQKnob.get(), 987, 230, 60, 60);
    placeScaled(highShelfFrequencyKnob.get(), 860, 312, 60, 60);
    placeScaled(highShelfGainKnob.get(), 760, 269, 60, 60);
    placeScaled(compressorThresholdKnob.get(), 1618, 31, 130, 130);
    placeScaled(compressorOutputGainKnob.get(), 1790, 31, 130, 130);
    placeScaled(deEsserLeftCrossoverKnob.get(), 1719, 215, 75, 75);
    placeScaled(deEsserRightCrossoverKnob.get(), 1831, 215, 75, 75);
    placeScaled(deEsserReductionKnob.get(), 1579, 244, 100, 100);
    placeScaled(isolateDeEssedSwitch.get(), 1336, 329, 96, 37);
    placeScaled(dspOrderSelectorControl.get(), 1991, 32, 60, 339);
    placeScaled(analogEnabledSwitch.get(), 2180, 98, 95, 39);
    placeScaled(outputLevelKnob.get(), 2168, 236, 115, 115);
    placeScaled(inputLevelMeter.get(), 71, 51, 48, 298);
    placeScaled(outputLevelMeter.get(), 2382, 54, 46, 293);
    placeScaled(compressorMeter.get(), 1205, 113, 343, 43);
    for (auto* display : std::initializer_list<juce::Component*>{inputSpectrum.get(), outputSpectrum.get(),
                                                                 eqVisualizationPanel.get()})
        placeScaled(display, 159, 61, 554, 276);
    placeScaled(deEsserMeter.get(), 1234, 276, 300, 35);
    placeScaled(deEsserRangeMeter.get(), 1720, 326, 190, 49);
}

void MainPanel::timerCallback()
{
    tick(juce::Time::getMillisecondCounterHiRes());
}

float MainPanel::tick(double nowMs)
{
    const float elapsed = lastTimerMs > 0.0 ? (float)(nowMs - lastTimerMs) : 30.0f;
    lastTimerMs = nowMs;

    for (auto* spectrum : {inputSpectrum.get(), outputSpectrum.get()})
    {
        if (spectrum != nullptr)
        {
            spectrum->reAnalyze(elapsed);
            spectrum->repaint();
        }
    }

    return elapsed;
}

double MainPanel::currentSampleRate() const
{
    if (appState.outputLastBuffer != nullptr)
        return appState.outputLastBuffer->getSampleRate();
    if (appState.inputLastBuffer != nullptr)
        return appState.inputLastBuffer->getSampleRate();
    return 48000.0;
}
