#pragma once

// LV2's atom forge and utilities. The library compiles them from JUCE's copy of the LV2 headers, not as
// system headers, and their iteration macros trip warnings that say nothing about our code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
