#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

/** A host's URID map and unmap, as features to hand a plug-in. */
class UridMap
{
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map mapFeatureData;
    LV2_URID_Unmap unmapFeatureData;

private:
    std::map<std::string, LV2_URID> urids;
    std::vector<const std::string*> uris;
};
