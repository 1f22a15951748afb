#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/**
    A minimal LV2 host on lilv for one plug-in bundle: it loads the bundle alone (no installed copy can
    stand in for it), instantiates the plug-in with the block length given as an atom:Int of 8 bytes
    (as Audacity 3.2 does), connects a float to every control port (each input at its default, as
    hosts do), runs blocks of stereo audio, sets controls by port symbol, and saves and restores the
    plug-in's state with the ports' values.
*/
class ProbeHost
{
public:
    struct Range
    {
        float minimum, maximum, fallback;
    };

    ProbeHost(const std::string& bundlePath, double sampleRate, int64_t maxBlockLength);
    ~ProbeHost();
    ProbeHost(const ProbeHost&) = delete;
    ProbeHost& operator=(const ProbeHost&) = delete;

    const LilvPlugin* getPlugin() const { return plugin; }
    LilvInstance* getInstance() const { return instance; }
    UridMap& getUrids() { return urids; }
    bool isInstantiated() const { return instance != nullptr; }

    /** The input control ports that no designation reserves for the host, in index order. */
    std::vector<const LilvPort*> parameterPorts();
    Range rangeOf(const LilvPort* port) const;
    /** The port with this symbol, or nullptr. */
    const LilvPort* portBySymbol(const std::string& symbol);

    /** A node for this URI, kept as long as the host. */
    const LilvNode* node(const std::string& uri);
    /** The first object of (subject, predicate) in the bundle's data, or nullptr. */
    const LilvNode* find(const LilvNode* subject, const char* predicate);
    const LilvNode* find(const LilvPort* port, const char* predicate);

    /** Sets the input control port with this symbol; throws when there is none. */
    void setControl(const std::string& symbol, float value);

    /** Processes one block in place (two channels of equal length). */
    void run(std::vector<std::vector<float>>& audio);

    /** The plug-in's state and its input control ports' values, as Turtle. */
    std::string saveState();
    /** Restores a state saveState() made, here or in another host; sets the ports it holds too when
        `withPortValues` is true, as a host that keeps them does. */
    void restoreState(const std::string& saved, bool withPortValues);

private:
    void loadPlugin(const std::string& bundlePath);
    void loadLv2Core();
    void connectPorts();
    uint32_t controlIndex(const std::string& symbol);
    const LilvNode* own(LilvNode* node);

    UridMap urids;
    std::filesystem::path coreFolder;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<LilvNode*> nodes;

    int64_t maxBlockLength;
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedFeature;
    const LV2_Feature* features[5];

    std::vector<float> controls, minimums, maximums, defaults;
    std::vector<uint32_t> audioInputs, audioOutputs;
    uint32_t atomInput = UINT32_MAX, atomOutput = UINT32_MAX;
    std::vector<uint64_t> inputSequence, outputSequence;
};
