/*
 * Defines the sixteen parameter IDs once, each constant holding its own name as text. The
 * parameter table, the processing chain and the editor all refer to these same strings.
 */
#pragma once

/** The parameters' IDs, by which the chain reads them, the editor binds them and hosts save them. */
namespace ParameterIds
{
inline constexpr const char* lowCutFrequency = "lowCutFrequency";
// A choice over the three slopes in filterSlopeValues.
inline constexpr const char* lowCutSlope = "lowCutSlope";
inline constexpr const char* bellFrequency = "bellFrequency";
inline constexpr const char* bellGain = "bellGain";
inline constexpr const char* bellQ = "bellQ";
inline constexpr const char* highShelfFrequency = "highShelfFrequency";
inline constexpr const char* highShelfGain = "highShelfGain";
inline constexpr const char* compressorThreshold = "compressorThreshold";
inline constexpr const char* compressorOutputGain = "compressorOutputGain";
// A toggle, like analogEnabled.
inline constexpr const char* isolateDeEssed = "isolateDeEssed";
inline constexpr const char* deEsserLeftCrossover = "deEsserLeftCrossover";
inline constexpr const char* deEsserRightCrossover = "deEsserRightCrossover";
inline constexpr const char* deEsserReduction = "deEsserReduction";
// A choice over the six labels in dspOrderValues.
inline constexpr const char* dspOrderSelector = "dspOrderSelector";
inline constexpr const char* analogEnabled = "analogEnabled";
inline constexpr const char* outputLevel = "outputLevel";
} // namespace ParameterIds
