/*
 * Loads the plug-in's first LV2 UI from its shared library and instantiates it as a host would: on
 * an X display, inside a window made for it, and with direct access to the running instance. The
 * constructor prepares Xlib and opens the display, and only then does open look up the UI. `write`
 * is the controller callback the UI calls; it stores each float the UI sends in `written`. idle
 * drives the UI and hands those values out. The destructor releases the UI, the window, the
 * display and the library in that order, the library last because the UI's code lives in it.
 */
#include "ProbeEditor.h"

#include <lv2/instance-access/instance-access.h>

#include <X11/Xlib.h>

#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <string>

namespace
{
// Turns a file URI into a local path, or an empty string when lilv cannot parse it.
std::string pathOf(const LilvNode* fileUri)
{
    char* path = lilv_file_uri_parse(lilv_node_as_uri(fileUri), nullptr);
    std::string result = path != nullptr ? path : "";
    lilv_free(path);
    return result;
}

// Hosts with a toolkit have it report X errors and go on; a JUCE editor in a plug-in relies on that
// (Xlib's own handler ends the process).
int reportXError(Display*, XErrorEvent* error)
{
    // One counter for the whole process, so only the first X error is printed. Returning 0 lets
    // Xlib carry on.
    static int reported = 0;
    if (reported++ == 0)
        std::cout << "X error " << (int)error->error_code << " (request " << (int)error->request_code
                  << "), reported and passed over as a toolkit would; further ones not shown\n";
    return 0;
}
} // namespace

ProbeEditor::ProbeEditor(const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids)
{
    // XInitThreads has to come before any other Xlib call, and the handler is set before the
    // display opens so it already applies to it.
    XInitThreads();
    XSetErrorHandler(reportXError);
    display = XOpenDisplay(nullptr);
    // Without a display nothing is opened, and isOpen stays false.
    if (display != nullptr)
        open(plugin, instance, urids);
}

void ProbeEditor::open(const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids)
{
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    // Only the first UI the plug-in lists is tried.
    const LilvUI* ui = lilv_uis_size(uis) > 0 ? lilv_uis_get(uis, lilv_uis_begin(uis)) : nullptr;
    if (ui != nullptr)
        library = dlopen(pathOf(lilv_ui_get_binary_uri(ui)).c_str(), RTLD_NOW);
    using Entry = const LV2UI_Descriptor* (*)(uint32_t);
    const auto entry =
        library != nullptr ? reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor")) : nullptr;
    // Asks the library's entry point for descriptors at index 0, 1, 2… until it returns null or
    // one carries the URI of the chosen UI.
    for (uint32_t index = 0; entry != nullptr && descriptor == nullptr; ++index)
    {
        const auto* candidate = entry(index);
        if (candidate == nullptr)
            break;
        if (std::strcmp(candidate->URI, lilv_node_as_uri(lilv_ui_get_uri(ui))) == 0)
            descriptor = candidate;
    }

    if (descriptor != nullptr)
    {
        auto* x = static_cast<Display*>(display);
        // A 100 by 100 window on the root window, not mapped, is given to the UI as its parent.
        // The flush makes the window exist on the server before the UI uses it.
        parent = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
        XFlush(x);

        const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instance)};
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature map{LV2_URID__map, &urids.mapFeatureData};
        // The idle feature carries no data; it tells the UI that the host will call its idle
        // interface.
        const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {&instanceAccess, &parentFeature, &map, &idleFeature, nullptr};

        LV2UI_Widget widget = nullptr;
        const auto bundle = pathOf(lilv_ui_get_bundle_uri(ui));
        handle = descriptor->instantiate(descriptor, lilv_node_as_uri(lilv_plugin_get_uri(plugin)),
                                         bundle.c_str(), write, this, &widget, features);
        // This is asked even when instantiate failed; idle() checks the handle before using it.
        idleInterface =
            static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    }
    lilv_uis_free(uis);
}

ProbeEditor::~ProbeEditor()
{
    // The UI is cleaned up while its parent window, the display and the library still exist.
    if (handle != nullptr)
        descriptor->cleanup(handle);
    if (parent != 0)
        XDestroyWindow(static_cast<Display*>(display), parent);
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
    if (library != nullptr)
        dlclose(library);
}

std::map<uint32_t, float> ProbeEditor::idle()
{
    if (handle != nullptr && idleInterface != nullptr)
        idleInterface->idle(handle);
    // Moving out and then clearing leaves `written` empty for the next round, whatever state the
    // move left it in.
    auto result = std::move(written);
    written.clear();
    return result;
}

void ProbeEditor::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                        const void* buffer)
{
    // Only protocol 0 with a single float is kept. A later write to the same port replaces the
    // earlier one.
    if (protocol == 0 && size == sizeof(float))
        static_cast<ProbeEditor*>(controller)->written[port] = *static_cast<const float*>(buffer);
}
