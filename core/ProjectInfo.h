#pragma once

/** Facts about the plug-in that several parts of it report. */
namespace ProjectInfo
{
constexpr const char* projectName = "Quorlane";
constexpr const char* versionString = "1.1.1";

/** The oldest macOS release the plug-in runs on, as major.minor[.patch]. */
constexpr const char* minMacOSVersion = "10.13.6";
} // namespace ProjectInfo
