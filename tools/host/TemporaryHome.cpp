/*
 * Swaps HOME for a fresh temporary folder on construction; on destruction it restores the earlier
 * value, or unsets HOME if there was none, and deletes the folder.
 */
#include "TemporaryHome.h"

#include <cstdlib>

TemporaryHome::TemporaryHome()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("quorlane-host-home", "", false))
    , previousHome(juce::String::fromUTF8(std::getenv("HOME")))
    , hadHome(std::getenv("HOME") != nullptr)
{
    folder.createDirectory();
    setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (hadHome)
        setenv("HOME", previousHome.toRawUTF8(), 1);
    else
        unsetenv("HOME");

    folder.deleteRecursively();
}
