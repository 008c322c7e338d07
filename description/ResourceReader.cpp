/*
 * Looks up a resource in the library's module and returns its bytes as an independent copy.
 */
#include "description/ResourceReader.h"

#include "description/CDescriptionError.h"
#include "platform/Module.h"
#include "platform/Resources.h"

std::vector<unsigned char> readResource(const char* type, int resourceId)
{
    platform::ResourceData data;
    // Resource ids are 16-bit, as in an integer resource name.
    if (!platform::findResource(platform::getModuleHandle(), type, resourceId & 0xFFFF, data))
        throw CDescriptionError("Resource Not Found");
    // An empty resource is a valid result, kept apart from a missing one, which throws.
    if (data.size == 0)
        return {};
    return std::vector<unsigned char>(data.bytes, data.bytes + data.size);
}
