// The LV2 UI's descriptor, its idle interface and its exported entry point.
#include "lv2/CLv2Ui.h"
#include "lv2/Lv2Ports.h"
#include "platform/ModuleExports.h"

#include <cstring>

namespace
{
// Adapts LV2's C interface for UIs to CLv2Ui: instantiate returns the object as the handle, the
// other callbacks cast it back, and cleanup deletes it. The host finds idle through extensionData
// and calls it repeatedly to keep the editor alive.
CLv2Ui* self(LV2UI_Handle handle)
{
    return static_cast<CLv2Ui*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* /*pluginUri*/,
                         const char* /*bundlePath*/, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features)
{
    // Null tells the host that no UI could be made; the widget is then left unset.
    return CLv2Ui::create(write, controller, widget, features);
}

void cleanup(LV2UI_Handle handle)
{
    delete self(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer)
{
    self(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    return self(handle)->idle();
}

const void* extensionData(const char* uri)
{
    // Must outlive the call, as the host holds on to the pointer.
    static const LV2UI_Idle_Interface idleInterface = {idle};
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {lv2ports::kUiUri, instantiate, cleanup, portEvent,
                                      extensionData};
} // namespace

PLATFORM_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    // One UI only: index 1 returns null and ends the host's enumeration.
    return index == 0 ? &kDescriptor : nullptr;
}
