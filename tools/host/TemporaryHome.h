#pragma once

#include <juce_core/juce_core.h>

/**
    Points HOME at a fresh empty folder for the life of the object, so that no plug-in installed in
    the user's folders (~/.vst3, ~/.lv2) is found in place of the one given by path, and nothing the
    plug-ins write under HOME stays behind. Removes the folder and restores HOME when destroyed.
*/
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    juce::File folder;
    juce::String previousHome;
    bool hadHome;
};
