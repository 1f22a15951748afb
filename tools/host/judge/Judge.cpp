/*
 * Runs the judges named in the material's "sections" list and writes the verdicts to standard
 * output. With "--again", it instead asks one take's judge whether that take should be recorded
 * again. The process exit status carries the result.
 */
#include "Judge.h"

#include "ArdourJudge.h"
#include "AudacityJudge.h"
#include "JalvJudge.h"
#include "Material.h"
#include "StandaloneJudge.h"
#include "Verdicts.h"

#include <iostream>
#include <map>

namespace
{
// Each name in "sections" maps to its judge, and a name not found here fails as an unknown
// section.
const std::map<juce::String, void (*)(const Material&, Verdicts&)> sections{
    {"standalone", StandaloneJudge::judge},
    {"jalv", JalvJudge::judge},
    {"ardour", ArdourJudge::judge},
    {"audacity", AudacityJudge::judge},
};

void judgeEnvironment(const Material& material, Verdicts& verdicts)
{
    if (material.pluginMarks().isEmpty())
        verdicts.fail("the material names none of the plug-in's bundles");
    if (!material.environment().isYes("core-dumps"))
        verdicts.note(
            "a crashed host leaves no core dump here, so no crash of a host with the plug-in loaded can "
            "be cleared of it");
}
} // namespace

int Judge::judgeAll(const juce::File& folder)
{
    const Material material(folder);
    Verdicts verdicts(std::cout);
    judgeEnvironment(material, verdicts);

    juce::StringArray names;
    names.addLines(material.text("sections"));
    names.trim();
    names.removeEmptyStrings();
    if (names.isEmpty())
        verdicts.fail("no section of the check was recorded");
    for (const auto& name : names)
    {
        const auto section = sections.find(name);
        // A "<name>.missing" file fails the section without judging it, and its text after the
        // first word names what is not installed.
        const auto missing = material.text(name + ".missing").trim();
        if (missing.isNotEmpty())
            verdicts.fail(name + ": " + missing.fromFirstOccurrenceOf(" ", false, false) +
                          " not installed (scripts/install-dependencies.sh)");
        else if (section != sections.end())
            section->second(material, verdicts);
        else
            verdicts.fail("unknown section " + name);
    }
    verdicts.summarise();
    return verdicts.failures();
}

bool Judge::recordAgain(const juce::File& folder, const juce::String& take)
{
    const Material material(folder);
    // Takes under "jalv/" go to jalv's judge, and every other take goes to Ardour's.
    const auto reason = take.startsWith("jalv/") ? JalvJudge::reasonToRecordAgain(material, take)
                                                 : ArdourJudge::reasonToRecordAgain(material, take);
    if (reason.isNotEmpty())
        std::cout << take << ": " << reason << std::endl;
    return reason.isNotEmpty();
}

int Judge::run(const juce::StringArray& args)
{
    // args[2] is the material folder, relative to the working directory, and a folder that does
    // not exist exits with 2.
    const auto material = juce::File::getCurrentWorkingDirectory().getChildFile(args[2]);
    if (!material.isDirectory())
    {
        std::cerr << "quorlane_host: no material in " << args[2] << std::endl;
        return 2;
    }
    // Exit 0 means record the take again, and 1 means it stands. "--again" without a take after it
    // falls through to full judging.
    if (const int again = args.indexOf("--again"); again >= 0 && again + 1 < args.size())
        return recordAgain(material, args[again + 1]) ? 0 : 1;
    // Judging exits 0 only when no verdict failed.
    return judgeAll(material) == 0 ? 0 : 1;
}
