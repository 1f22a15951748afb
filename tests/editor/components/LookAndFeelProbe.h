#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    An invisible child placed inside a control's widget to see when the widget gives up the control's
    look-and-feel: on the first look-and-feel change it notes whether the control's look-and-feel
    object was still alive, and which look-and-feel the widget had from then on.
*/
class LookAndFeelProbe : public juce::Component
{
public:
    /** Places the probe inside the widget and remembers the widget's look-and-feel. */
    explicit LookAndFeelProbe(juce::Component& widget)
    {
        widget.addChildComponent(*this);
        watched = &widget.getLookAndFeel();
    }

    void lookAndFeelChanged() override
    {
        if (changed)
            return;

        changed = true;
        watchedWasAliveAtChange = watched != nullptr;
        lookAndFeelAfterChange = &getLookAndFeel();
        watched = nullptr;
    }

    bool changed = false;
    bool watchedWasAliveAtChange = false;
    juce::LookAndFeel* lookAndFeelAfterChange = nullptr;

private:
    juce::WeakReference<juce::LookAndFeel> watched;
};

/** Destroys a control whose first child is its widget, and tells whether the widget drew with the
    control's own look-and-feel and let go of it while that look-and-feel still existed. */
inline testing::AssertionResult
releasesLookAndFeelBeforeDestroyingIt(std::unique_ptr<juce::Component> control)
{
    auto& widget = *control->getChildComponent(0);
    auto* defaultLookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();

    if (&widget.getLookAndFeel() == defaultLookAndFeel)
        return testing::AssertionFailure() << "the widget does not draw with the control's look-and-feel";

    LookAndFeelProbe probe(widget);
    control.reset();

    if (!probe.changed)
        return testing::AssertionFailure() << "the widget never let go of the look-and-feel";
    if (!probe.watchedWasAliveAtChange)
        return testing::AssertionFailure()
               << "the look-and-feel was destroyed while the widget still used it";
    if (probe.lookAndFeelAfterChange != defaultLookAndFeel)
        return testing::AssertionFailure() << "the widget moved to another look-and-feel than the default";

    return testing::AssertionSuccess();
}
