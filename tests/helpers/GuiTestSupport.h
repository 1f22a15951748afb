#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

/** A mouse event at a position in the component's own coordinates, left button down by default. */
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

/** True when an X display is there to open windows on (run the tests under `xvfb-run -a`). */
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

/**
    Keeps X protocol errors from ending the test process, as a plug-in host does. JUCE installs its
    own handler only in stand-alone applications, and a bare X server lacks some window-manager atoms
    that JUCE's windows query, which Xlib's default handler treats as fatal.
*/
inline void ignoreXErrors()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

    static const bool installed = []
    {
        if (auto* xlib = dlopen("libX11.so.6", RTLD_LAZY))
            if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")))
                setErrorHandler([](void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused(installed);
}

/** Puts a component in a window of its own for the lifetime of this object. */
class ScopedOnScreen
{
public:
    explicit ScopedOnScreen(juce::Component& componentToShow)
        : component(componentToShow)
    {
        ignoreXErrors();
        component.addToDesktop(0);
        component.setVisible(true);
    }

    ~ScopedOnScreen() { component.removeFromDesktop(); }

private:
    juce::Component& component;
};

/** Writes an image as `snapshots/<name>.png` under the working directory, for a person to look at. */
inline juce::File saveSnapshot(const juce::Image& image, const juce::String& name)
{
    auto file =
        juce::File::getCurrentWorkingDirectory().getChildFile("snapshots").getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}
