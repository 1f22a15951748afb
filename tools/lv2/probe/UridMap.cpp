/*
 * Assigns URIDs from 1 upward in order of first request, and keeps pointers to the map's keys in a
 * vector so unmap can index by URID minus one. Keys stay put, so the pointers remain valid.
 */
#include "UridMap.h"

UridMap::UridMap()
    : mapFeatureData{this, [](LV2_URID_Map_Handle self, const char* uri)
                     { return static_cast<UridMap*>(self)->map(uri); }}
    , unmapFeatureData{this, [](LV2_URID_Unmap_Handle self, LV2_URID urid)
                       { return static_cast<const UridMap*>(self)->unmap(urid); }}
{
}

LV2_URID UridMap::map(const char* uri)
{
    // A repeated URI keeps its first URID, since emplace does not overwrite; a new one gets the
    // next number, so the third distinct URI gets 3.
    const auto [entry, added] = urids.emplace(uri, (LV2_URID)uris.size() + 1);
    if (added)
        uris.push_back(&entry->first);
    return entry->second;
}

const char* UridMap::unmap(LV2_URID urid) const
{
    // URID 0 and any number past the last assigned return null.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}
