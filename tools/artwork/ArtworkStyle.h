#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the front panel and its controls. */
namespace ArtworkStyle
{
// Panel: dark powder-coated metal with a faint blue cast.
inline const juce::Colour panelTop{0xff2b2f38};
inline const juce::Colour panelBottom{0xff1b1d23};
inline const juce::Colour plateTop{0xff262a32};
inline const juce::Colour plateBottom{0xff1c1f25};
inline const juce::Colour recess{0xff0c0d10};
inline const juce::Colour bezel{0xff08090b};
inline const juce::Colour grooveDark{0xff0e0f12};
inline const juce::Colour grooveLight{0xff3a3e48};

// Printing on the panel.
inline const juce::Colour legend{0xffd5d8df};
inline const juce::Colour legendDim{0xff8d93a0};
inline const juce::Colour tick{0xff9aa0ad};

// Section colours, shared by titles, value arcs and lamps.
inline const juce::Colour eqAccent{0xff7c95ff};
inline const juce::Colour compressorAccent{0xfff0a23a};
inline const juce::Colour deEsserAccent{0xff46dcb4};
inline const juce::Colour outputAccent{0xffece6d8};
inline const juce::Colour analogAccent{0xffff6a4a};
inline const juce::Colour orderAccent{0xfff3dfb0};

// Knob bodies.
inline const juce::Colour knobTrack{0xff08090c};
inline const juce::Colour skirtTop{0xff4a4f5a};
inline const juce::Colour skirtBottom{0xff131519};
inline const juce::Colour capLight{0xff7a808c};
inline const juce::Colour capDark{0xff25282f};
inline const juce::Colour pointer{0xfff4f1ea};
} // namespace ArtworkStyle
