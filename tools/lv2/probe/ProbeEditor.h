#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <map>

/**
    The plug-in's own editor (its LV2 UI) opened on an instance the way a host opens it: with instance
    access, a parent window and the idle interface. Records what the editor writes to the host's control
    ports. Needs an X display; `isOpen` says whether it could open.
*/
class ProbeEditor
{
public:
    ProbeEditor(const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids);
    ~ProbeEditor();
    ProbeEditor(const ProbeEditor&) = delete;
    ProbeEditor& operator=(const ProbeEditor&) = delete;

    bool isOpen() const { return handle != nullptr; }

    /** Gives the editor its idle call; returns the values it wrote to control ports since the last
        call, the last one per port index. */
    std::map<uint32_t, float> idle();

private:
    void open(const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids);
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer);

    void* library = nullptr;
    void* display = nullptr;
    unsigned long parent = 0;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle handle = nullptr;
    std::map<uint32_t, float> written;
};
