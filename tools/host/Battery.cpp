/*
 * Keeps the battery's checks in one list, which file-level Registration objects fill during static
 * initialisation, and runs them in turn against a plug-in loader. Each check gets a fresh
 * CheckContext. Its expect() counts every failure but prints at most twenty per check, and
 * describe() appends the conditions held in a Where. run() prints one line per check with its
 * time, then a summary, and treats running no check at all as a failure.
 */
#include "Battery.h"

#include <iostream>

namespace
{
// Failures past this count are still counted, so the check still fails, but a single line says
// that more were hidden.
constexpr int maxFailuresPrintedPerCheck = 20;

// A function-local static is built on first use, so Registration objects in any file can push into
// it during static initialisation whatever order the files initialise in.
std::vector<Check>& registry()
{
    static std::vector<Check> all;
    return all;
}
} // namespace

CheckContext::CheckContext(PluginLoader& pluginLoader, const juce::String& checkName)
    : loader(pluginLoader)
    , name(checkName)
{
}

std::unique_ptr<juce::AudioPluginInstance> CheckContext::open(double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = loader.open(sampleRate, blockSize, error);
    // On failure the instance is null and the failure is recorded with the requested rate and
    // block size; callers must still test for null before using it.
    expect(instance != nullptr, "cannot open the plug-in: " + error, {sampleRate, blockSize});
    return instance;
}

bool CheckContext::expect(bool condition, const juce::String& what, const Where& where)
{
    if (condition)
        return true;

    // The count rises on every failure: failures 1 to 20 print, the 21st prints the notice once,
    // and later ones print nothing.
    if (++failureCount <= maxFailuresPrintedPerCheck)
        std::cout << "  FAIL [" << formatName() << "] " << name << ": " << what << describe(where)
                  << std::endl;
    else if (failureCount == maxFailuresPrintedPerCheck + 1)
        std::cout << "  (further failures of " << name << " not shown)" << std::endl;

    return false;
}

void CheckContext::note(const juce::String& text) const
{
    std::cout << "  note [" << formatName() << "] " << name << ": " << text << std::endl;
}

juce::String CheckContext::describe(const Where& where)
{
    juce::StringArray parts;
    if (where.sampleRate > 0.0)
        parts.add(juce::String(juce::roundToInt(where.sampleRate)) + " Hz");
    if (where.blockSize > 0)
        parts.add("blocks of " + juce::String(where.blockSize));
    if (where.blockSize < 0)
        parts.add("randomly varying blocks");
    if (where.detail.isNotEmpty())
        parts.add(where.detail);

    // Example: Where{44100.0, -1, "after reset"} gives " (44100 Hz, randomly varying blocks, after
    // reset)"; a default Where gives an empty string, so the FAIL line ends with `what`.
    return parts.isEmpty() ? juce::String() : " (" + parts.joinIntoString(", ") + ")";
}

namespace Battery
{
Registration::Registration(const char* name, std::function<void(CheckContext&)> run)
{
    registry().push_back({name, std::move(run)});
}

const std::vector<Check>& checks()
{
    return registry();
}

int run(PluginLoader& loader, const juce::String& only)
{
    int failedChecks = 0, ranChecks = 0;

    for (const auto& check : checks())
    {
        // The match is a case-sensitive substring test on the check's name.
        if (only.isNotEmpty() && !juce::String(check.name).contains(only))
            continue;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // A new context for each check, so failure counts never carry over from one check to the
        // next.
        CheckContext context(loader, check.name);
        check.run(context);
        ++ranChecks;

        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const bool passed = context.failures() == 0;
        failedChecks += passed ? 0 : 1;
        std::cout << (passed ? "ok   " : "FAILED ") << "[" << loader.formatName() << "] " << check.name
                  << " (" << juce::String(seconds, 2) << " s)" << std::endl;
    }

    std::cout << ranChecks - failedChecks << " passed, " << failedChecks << " failed" << std::endl;
    // When the filter matched nothing this returns 1, so a misspelled --only does not pass
    // silently.
    return ranChecks == 0 ? 1 : failedChecks;
}
} // namespace Battery
