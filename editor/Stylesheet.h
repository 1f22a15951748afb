#pragma once

#include "editor/StylesStore.h"

#include <map>

/** The editor's built-in style data, shared read-only by every editor in the process. */
namespace Stylesheet
{
/** The ten colours of the style store, ARGB. */
extern const StylesStore::ColourTable styleColours;

/** The numbers of the style store; key 8 has no entry. */
extern const StylesStore::NumberTable styleNumbers;

/** Colour overrides applied to the editor's look-and-feel, by framework colour id, ARGB. */
extern const std::map<int, juce::uint32> lookAndFeel;
} // namespace Stylesheet
