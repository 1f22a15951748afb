#pragma once

/** Facts about the plug-in that several parts of it report, as the build describes the plug-in. */
namespace ProjectInfo
{
constexpr const char* projectName = JucePlugin_Name;
constexpr const char* versionString = JucePlugin_VersionString;
constexpr const char* makerName = JucePlugin_Manufacturer;
constexpr const char* siteAddress = JucePlugin_ManufacturerWebsite;

/** The support address, as the build gives it to the plug-in formats (a mailto: link). */
constexpr const char* supportLink = JucePlugin_ManufacturerEmail;

/** The oldest macOS release the plug-in runs on, as major.minor[.patch]. */
constexpr const char* minMacOSVersion = "10.13.6";
} // namespace ProjectInfo
