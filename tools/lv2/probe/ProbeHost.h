#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

/**
    A minimal LV2 host on lilv for one plug-in bundle: it loads the bundle alone (no installed copy can
    stand in for it), instantiates the plug-in with the block length given as an atom:Int of 8 bytes
    (as Audacity 3.2 does), runs blocks of stereo audio with parameter changes sent as patch:Set, reads
    the patch:Set messages the plug-in sends back, and saves and restores its state.
*/
class ProbeHost
{
public:
    using Values = std::map<std::string, float>; // by parameter URI

    ProbeHost(const std::string& bundlePath, double sampleRate, int64_t maxBlockLength);
    ~ProbeHost();
    ProbeHost(const ProbeHost&) = delete;
    ProbeHost& operator=(const ProbeHost&) = delete;

    const LilvPlugin* getPlugin() const { return plugin; }
    bool isInstantiated() const { return instance != nullptr; }

    /** The plug-in's parameters (patch:writable), as URIs. */
    std::vector<std::string> parameterUris() const;

    /** A statement from the bundle's data: the object of (subject, predicate), or nullptr. */
    const LilvNode* find(const std::string& subject, const char* predicate);
    const LilvNode* find(const LilvNode* subject, const char* predicate);
    std::vector<const LilvNode*> findAll(const std::string& subject, const char* predicate);

    /** Processes one block in place (two channels of equal length), first sending `changes`; returns
        the values the plug-in published during the block. */
    Values run(std::vector<std::vector<float>>& audio, const Values& changes = {});

    /** The atom type of each value published in the last block, by parameter URI. */
    const std::map<std::string, std::string>& publishedTypes() const { return types; }

    /** Sends a patch:Get with the next block: for one parameter, or for all when `uri` is empty. */
    void requestValues(const std::string& uri = {});

    void saveState();
    void restoreState();

private:
    void loadPlugin(const std::string& bundlePath);
    void loadLv2Core();
    void connectPorts();
    void writeChanges(const Values& changes);
    Values readPublished();
    const LilvNode* node(const std::string& uri);
    const LilvNode* own(LilvNode* node);

    UridMap urids;
    std::filesystem::path coreFolder;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    LilvState* state = nullptr;
    std::vector<LilvNode*> nodes;
    std::vector<LilvNodes*> queries;

    int64_t maxBlockLength;
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedFeature;
    const LV2_Feature* features[5];

    std::vector<float> controls;
    std::vector<uint32_t> audioInputs, audioOutputs;
    uint32_t atomInput = UINT32_MAX, atomOutput = UINT32_MAX;
    std::vector<uint64_t> inputSequence, outputSequence;
    std::vector<std::string> requests;
    std::map<std::string, std::string> types;
};
