#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>

/** A host's URID map for tests: each new URI gets the next number. Not to be copied, as the map's
    handle points at it. */
struct TestUridMap
{
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri)
                     {
                         auto& urids = static_cast<TestUridMap*>(handle)->urids;
                         return urids.emplace(uri, (LV2_URID)urids.size() + 1).first->second;
                     }};

    TestUridMap() = default;
    TestUridMap(const TestUridMap&) = delete;
    TestUridMap& operator=(const TestUridMap&) = delete;

    LV2_URID urid(const char* uri) { return map.map(this, uri); }
};
