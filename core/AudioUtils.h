#pragma once

namespace AudioUtils
{
/** The level treated as silence: the floor of level scales and of gains in dB. */
constexpr float defaultMinusInfinitydB = -100.0f;
} // namespace AudioUtils
