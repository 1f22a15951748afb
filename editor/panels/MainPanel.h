#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"
#include "editor/panels/PanelLayout.h"
#include "editor/viewers/VisualizerScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ExtendedImageComponent;
class InfoButton;
class StripImageRotary;
class StripImageSwitch;
class StripImageLinearSelector;
class LevelMeterViewer;
class OptoMeterViewer;
class DESMeterViewer;
class EqVisualizationPanel;
class SpectrumVisualizer;
class FreqRangeMeter;

/**
    The editor's one content component: creates, wires and lays out every control, meter and display
    over the background artwork, and drives the two spectrum analysers from a 30 ms timer.
*/
class MainPanel : public StyledComponent, public juce::Component, public juce::Timer
{
public:
    MainPanel(const StylesStore& styles, AppState& appState, std::function<void()> onInfoClicked);
    ~MainPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** One analyser step at the given time; returns the milliseconds handed to the analysers. */
    float tick(double nowMs);

    /** The sample rate the equaliser curve uses: the output ring's, else the input ring's, else 48000. */
    double currentSampleRate() const;

private:
    AppState& appState;
    std::unique_ptr<ExtendedImageComponent> background;
    std::unique_ptr<InfoButton> infoButton;
    /** The knobs of the layout's `bandKnobs`, in the same order. */
    std::array<std::unique_ptr<StripImageRotary>, std::size(PanelLayout::bandKnobs)> bandKnobs;
    std::unique_ptr<StripImageSwitch> isolateDeEssedSwitch;
    std::unique_ptr<StripImageLinearSelector> dspOrderSelectorControl;
    std::unique_ptr<StripImageSwitch> analogEnabledSwitch;
    std::unique_ptr<StripImageRotary> outputLevelKnob;
    std::unique_ptr<LevelMeterViewer> inputLevelMeter;
    std::unique_ptr<LevelMeterViewer> outputLevelMeter;
    std::unique_ptr<OptoMeterViewer> compressorMeter;
    std::unique_ptr<DESMeterViewer> deEsserMeter;
    std::unique_ptr<EqVisualizationPanel> eqVisualizationPanel;
    std::unique_ptr<SpectrumVisualizer> inputSpectrum;
    std::unique_ptr<SpectrumVisualizer> outputSpectrum;
    std::unique_ptr<FreqRangeMeter> deEsserRangeMeter;
    float scale;
    VisualizerScale spectrumScale;
    double lastTimerMs = 0.0;

    void createDisplays();
    void createControls(std::function<void()> onInfoClicked);
    void initEqVisualizationPanel();
    std::unique_ptr<StripImageRotary> createKnob(const PanelLayout::Control& knob);
    std::unique_ptr<StripImageSwitch> createSwitch(const PanelLayout::Control& button);
    void placeScaled(juce::Component* child, const PanelLayout::Bounds& bounds);
    int toPixels(int designValue) const;

    /** Adds a child in front of all added before it, right after it is created. */
    template <typename ComponentType>
    void stack(std::unique_ptr<ComponentType>& member, std::unique_ptr<ComponentType> child)
    {
        member = std::move(child);
        member->setVisible(true);
        addChildComponent(*member, -1);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainPanel)
};
