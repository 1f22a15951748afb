// quorlane_host: loads a built plug-in by path, as a DAW does, and either validates it or renders an
// audio file through it. Run without arguments for usage.

#include "Battery.h"
#include "PluginLoader.h"
#include "Renderer.h"
#include "TemporaryHome.h"
#include "WavComparison.h"
#include "judge/Judge.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Printed to standard error with exit code 2 whenever the arguments fit no mode.
const char* const usage =
    R"(usage:
  quorlane_host validate <bundle.vst3|bundle.lv2> [--only <text>] [--list]
      Runs the validation battery (or the checks whose name contains <text>) and exits non-zero
      when a check fails.
  quorlane_host render <bundle.vst3|bundle.lv2> <in.wav> <out.wav> [--set <id>=<value>]...
                       [--block <samples>] [--align]
      Renders a WAV file through the plug-in with the given parameter values (in the parameter's
      own units: Hz, dB, a choice's index, 0 or 1) and block size (default 512), and prints levels,
      latency and time taken. --align removes the latency from the start of the output.
  quorlane_host compare <reference.wav> <candidate.wav> [--max-lag <samples>] [--window <samples>]
      Prints whether the candidate is finite, its lag behind the reference found by
      cross-correlation within +-max-lag (default 256), its level relative to the reference in dB
      and the residual once the reference, so shifted and scaled, is taken away. With --window,
      also a line a window of the reference: "window <start> <length> lag <its own lag> gain_db
      <dB> residual_db <dB>" (level and residual at the whole lag and gain), or "... silent".
  quorlane_host judge <material> [--again <folder>]
      Gives the real-host check's verdicts on what its recorders kept in <material> (see
      tools/realhosts/) and exits non-zero when a check failed. With --again, exits 0 when the take
      or try in <folder> (a path inside <material>) should be recorded again, saying why, and 1 when
      it stands.
)";

// Takes the argument after the first occurrence of `option`; it is empty when the option is absent
// or last. Callers turn empty into 0 with getIntValue and then apply their default, so a missing
// --block gives 0 and then 512.
juce::String optionValue(const juce::StringArray& args, const juce::String& option)
{
    const int index = args.indexOf(option);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
}

int validate(PluginLoader& loader, const juce::StringArray& args)
{
    // --list prints names only and runs nothing, returning 0.
    if (args.contains("--list"))
    {
        for (const auto& check : Battery::checks())
            std::cout << check.name << std::endl;
        return 0;
    }

    std::cout << "Validating " << loader.formatName() << " plug-in " << loader.bundle().getFullPathName()
              << std::endl;
    // Battery::run returns the number of failed checks, or 1 when none ran, so this collapses it
    // to 0 or 1.
    return Battery::run(loader, optionValue(args, "--only")) == 0 ? 0 : 1;
}

int render(PluginLoader& loader, const juce::StringArray& args)
{
    // args holds the program, mode, bundle, input and output in that order, so fewer than five
    // means a file is missing.
    if (args.size() < 5)
    {
        std::cerr << usage;
        return 2;
    }

    Renderer::Settings settings;
    // Relative paths resolve against the working directory.
    settings.input = juce::File::getCurrentWorkingDirectory().getChildFile(args[3]);
    settings.output = juce::File::getCurrentWorkingDirectory().getChildFile(args[4]);
    settings.align = args.contains("--align");
    settings.blockSize = optionValue(args, "--block").getIntValue();
    if (settings.blockSize <= 0)
        settings.blockSize = 512;

    // Each "--set" is paired with the argument after it, which is passed on unparsed: "--set
    // bellGain=3" adds "bellGain=3". A "--set" given as the last argument is ignored.
    for (int i = 5; i + 1 < args.size(); ++i)
        if (args[i] == "--set")
            settings.parameters.add(args[i + 1]);

    return Renderer::render(loader, settings);
}
} // namespace

int main(int argc, char* argv[])
{
    const juce::StringArray args(argv, argc);
    // With no arguments, args[1] is an empty string, which matches no mode and leads to the usage
    // text.
    const juce::String mode = args[1];

    // compare and judge run before HOME moves and before JUCE is initialised, and they load no
    // plug-in. A missing or non-positive --max-lag becomes 256, and a missing --window gives 0.
    if (mode == "compare" && args.size() >= 4)
    {
        const auto maxLag = optionValue(args, "--max-lag").getIntValue();
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        return WavComparison::compareFiles(cwd.getChildFile(args[2]), cwd.getChildFile(args[3]),
                                           maxLag > 0 ? maxLag : 256,
                                           optionValue(args, "--window").getIntValue());
    }

    if (mode == "judge" && args.size() >= 3)
        return Judge::run(args);

    // Everything else, including compare or judge with too few arguments, ends here with exit code
    // 2.
    if (args.size() < 3 || (mode != "validate" && mode != "render"))
    {
        std::cerr << usage;
        return 2;
    }

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(args[2]);

    // The bundle path is resolved before HOME moves, so a path under ~ still names the user's copy.
    const TemporaryHome home;
    // Declared after TemporaryHome, so JUCE is shut down before HOME is restored.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::String error;
    // The loader reports failure through `error`, and a non-empty error exits with 1 before any
    // mode runs.
    PluginLoader loader(bundle, error);
    if (error.isNotEmpty())
    {
        std::cerr << "quorlane_host: " << error << std::endl;
        return 1;
    }

    return mode == "validate" ? validate(loader, args) : render(loader, args);
}
