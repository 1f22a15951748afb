// Corrects the Turtle files of a built LV2 bundle in place, after JUCE has written them:
//   quorlane_lv2_turtle <bundle folder> <plug-in URI>

#include "BundleTurtle.h"

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{
// Reads the whole file and closes it, then truncates the same path and writes what `correct`
// returned; binary mode keeps the bytes unchanged in both directions. A failed read or write
// throws with the path.
void rewrite(const std::string& path, const std::function<std::string(std::string)>& correct)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    const auto corrected = correct(text.str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << corrected) || !out.flush())
        throw std::runtime_error("cannot write " + path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: quorlane_lv2_turtle <bundle folder> <plug-in URI>\n";
        return 2;
    }

    const std::string bundle = argv[1];
    const std::string uri = argv[2];
    try
    {
        // The files are corrected in this order. An exception stops the rest, and files already
        // rewritten stay rewritten. The manifest's correction also needs the plug-in URI, so a
        // lambda carries it.
        rewrite(bundle + "/dsp.ttl", BundleTurtle::correctedDsp);
        rewrite(bundle + "/ui.ttl", BundleTurtle::correctedUi);
        rewrite(bundle + "/manifest.ttl",
                [&uri](std::string text) { return BundleTurtle::correctedManifest(std::move(text), uri); });
    }
    catch (const std::exception& error)
    {
        // Exit code 1 means a failed correction; 2 means a wrong argument count.
        std::cerr << "quorlane_lv2_turtle: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
