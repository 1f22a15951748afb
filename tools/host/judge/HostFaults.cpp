#include "HostFaults.h"

namespace
{
struct HostFault
{
    const char* description;
    bool (*matches)(const CrashReport&);
};

// Audacity 3.2.4 crashes as it ends, with or without plug-ins: lib-preferences keeps its settings
// file in a static unique_ptr<FileConfig>, destroyed by the library's finaliser after what it needs.
bool audacityPreferencesFinaliser(const CrashReport& crash)
{
    return crash.command.contains("audacity") && CrashReport::anyFunction(crash.crashingThread, "_dl_fini") &&
           CrashReport::anyFrameIn(crash.crashingThread, {"/lib-preferences.so"});
}

// Audacity 3.2.4 can crash as it quits in its project window's destructor, which resets an observer
// subscription whose subject is already gone.
bool audacityProjectWindowAtQuit(const CrashReport& crash)
{
    return crash.command.contains("audacity") &&
           CrashReport::anyFunction(crash.crashingThread, "ProjectWindow::~ProjectWindow()") &&
           CrashReport::anyFunction(crash.crashingThread, "Observer::Subscription::Reset()");
}

const HostFault faults[] = {
    {"Audacity 3.2.4's lib-preferences finaliser, which crashes as Audacity ends",
     audacityPreferencesFinaliser},
    {"Audacity 3.2.4's project window, whose destructor resets an observer subscription whose subject is "
     "gone",
     audacityProjectWindowAtQuit},
};
} // namespace

juce::String HostFaults::match(const CrashReport& crash)
{
    for (const auto& fault : faults)
        if (fault.matches(crash))
            return fault.description;
    return {};
}
