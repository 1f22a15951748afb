#pragma once

#include "plugin/macOSCompatibility.h"

/**
    Whether the running system is new enough for the plug-in. On macOS this compares the running
    version with the built-in minimum (and may throw std::runtime_error for a malformed minimum);
    other systems have no such minimum and always pass. The versions read are stored in
    `versionsRead` when it is given.
*/
bool isOSVersionCompatible(MacOSVersions* versionsRead = nullptr);

/** Posts the asynchronous warning that the system is too old; returns at once. */
void showCompatibilityError(int minimumMajor, int minimumMinor, int minimumPatch, int runningMajor,
                            int runningMinor);
