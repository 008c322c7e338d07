// The tests' LV2 host on lilv.
#include "tests/lv2/Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <cstring>
#include <stdexcept>

// Plays the host's side of LV2 for the tests: URID mapping, loading the bundle, port connections
// and the state callbacks. Lv2World owns the lilv world and the one UridMap, and a Lv2TestInstance
// refers to that world, which must outlive it. Control and latency ports point at members of the
// instance, so setting a control is a plain assignment that the plug-in can see in a later run().
// The C callbacks get their UridMap or StateMap back through the handle. A caller constructs an
// instance, checks isValid(), activates it and then runs it.
UridMap::UridMap()
{
    // Both handles keep this object's address, so the map must stay where it is while a plug-in
    // uses the two structs.
    m_map.handle = this;
    m_map.map = [](LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<UridMap*>(handle)->map(uri); };
    m_unmap.handle = this;
    m_unmap.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid)
    { return static_cast<UridMap*>(handle)->unmap(urid); };
}

LV2_URID UridMap::map(const char* uri)
{
    const auto found = m_ids.find(uri);
    if (found != m_ids.end())
        return found->second;
    // The ID is the list's length after the append: the first URI gets 1, the second 2. LV2
    // reserves 0, and unmap() undoes the same offset of one.
    m_uris.emplace_back(uri);
    const LV2_URID id = static_cast<LV2_URID>(m_uris.size());
    m_ids.emplace(uri, id);
    return id;
}

const char* UridMap::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= m_uris.size() ? m_uris[urid - 1].c_str() : nullptr;
}

Lv2World::Lv2World()
{
    m_pWorld = lilv_world_new();
    lilv_world_load_specifications(m_pWorld);
    lilv_world_load_plugin_classes(m_pWorld);
    // The trailing slash is needed because a bundle URI names a directory. Loading this bundle
    // instead of all installed ones keeps other copies of the plug-in out of the world.
    LilvNode* bundle = lilv_new_file_uri(m_pWorld, nullptr, UNDULO_LV2_BUNDLE_PATH "/");
    lilv_world_load_bundle(m_pWorld, bundle);
    lilv_node_free(bundle);
    m_pPlugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_pWorld), uri("urn:velmora:undulo"));
}

Lv2World::~Lv2World()
{
    // Nodes belong to the world that made them, so they go before it.
    for (LilvNode* node : m_nodes)
        lilv_node_free(node);
    lilv_world_free(m_pWorld);
}

const LilvNode* Lv2World::uri(const std::string& text)
{
    m_nodes.push_back(lilv_new_uri(m_pWorld, text.c_str()));
    return m_nodes.back();
}

uint32_t controlPort(int32_t parameter)
{
    // Ports 0 and 1 are the audio input and output, 2 to 7 the six parameters and 8 the latency;
    // parameter 5 is thus port 7.
    return 2 + static_cast<uint32_t>(parameter);
}

PortRange portRange(Lv2World& world, int32_t parameter)
{
    const LilvPort* port = lilv_plugin_get_port_by_index(world.plugin(), controlPort(parameter));
    LilvNode* def = nullptr;
    LilvNode* min = nullptr;
    LilvNode* max = nullptr;
    lilv_port_get_range(world.plugin(), port, &def, &min, &max);
    PortRange range{lilv_node_as_float(min), lilv_node_as_float(max), lilv_node_as_float(def)};
    // lilv hands these three nodes over to the caller.
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    return range;
}

float normalizedOf(const PortRange& range, float plain)
{
    const float span = range.maximum - range.minimum;
    // Multiplying by a rounded reciprocal can differ in the last bit from a direct division, which
    // matters to tests that compare bits. In a range of 0 to 4, plain 3 gives 3 × 0.25 = 0.75.
    // Maximum and minimum must differ.
    const float inverse = span == 1.0f ? 1.0f : 1.0f / span;
    return (plain - range.minimum) * inverse;
}

Lv2TestInstance::Lv2TestInstance(Lv2World& world, double sampleRate, int32_t maxBlock)
    : m_world(world), m_nMaxBlock(maxBlock)
{
    UridMap& map = world.uridMap();
    // The features and the data behind them are members, since save() and restore() pass the same
    // list again long after construction.
    m_mapFeature = {LV2_URID__map, map.mapFeature()};
    m_features.push_back(&m_mapFeature);
    if (maxBlock > 0)
    {
        // The option holds an address, so it points at the member and not at the constructor's
        // parameter. The entry of zeros ends the list, and data() is taken after the last
        // push_back, which could still move the array.
        m_options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__maxBlockLength),
                             sizeof(int32_t), map.map(LV2_ATOM__Int), &m_nMaxBlock});
        m_options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        m_optionsFeature = {LV2_OPTIONS__options, m_options.data()};
        m_features.push_back(&m_optionsFeature);
    }
    m_features.push_back(nullptr);
    m_pInstance = lilv_plugin_instantiate(world.plugin(), sampleRate, m_features.data());
    if (!m_pInstance)
        return;
    for (int32_t i = 0; i < 6; ++i)
    {
        m_controls[i] = portRange(world, i).defaultValue;
        lilv_instance_connect_port(m_pInstance, controlPort(i), &m_controls[i]);
    }
    lilv_instance_connect_port(m_pInstance, 8, &m_fLatency);
}

Lv2TestInstance::~Lv2TestInstance()
{
    if (!m_pInstance)
        return;
    // LV2 wants an active instance deactivated before it is freed.
    if (m_bActive)
        lilv_instance_deactivate(m_pInstance);
    lilv_instance_free(m_pInstance);
}

void Lv2TestInstance::activate()
{
    lilv_instance_activate(m_pInstance);
    m_bActive = true;
}

void Lv2TestInstance::deactivate()
{
    lilv_instance_deactivate(m_pInstance);
    m_bActive = false;
}

void Lv2TestInstance::run(const float* in, float* out, uint32_t frames)
{
    // Connected again for each run, as the buffers change from call to call; in and out may be the
    // same. The cast is there because connect_port takes a non-const pointer.
    lilv_instance_connect_port(m_pInstance, 0, const_cast<float*>(in));
    lilv_instance_connect_port(m_pInstance, 1, out);
    lilv_instance_run(m_pInstance, frames);
}

namespace
{
const LV2_State_Interface* stateInterface(LilvInstance* instance)
{
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}
} // namespace

LV2_State_Status Lv2TestInstance::save(StateMap& state)
{
    state.clear();
    const LV2_State_Interface* iface = stateInterface(m_pInstance);
    if (!iface)
        return LV2_STATE_ERR_UNKNOWN;
    auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                    uint32_t type, uint32_t /*flags*/)
    {
        // Copied at once, because the value need not outlive this call.
        const auto* bytes = static_cast<const unsigned char*>(value);
        (*static_cast<StateMap*>(handle))[key] = {{bytes, bytes + size}, type};
        return LV2_STATE_SUCCESS;
    };
    return iface->save(lilv_instance_get_handle(m_pInstance), store, &state, 0, m_features.data());
}

LV2_State_Status Lv2TestInstance::restore(const StateMap& state)
{
    const LV2_State_Interface* iface = stateInterface(m_pInstance);
    if (!iface)
        return LV2_STATE_ERR_UNKNOWN;
    auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                       uint32_t* flags) -> const void*
    {
        const StateMap& values = *static_cast<const StateMap*>(handle);
        const auto found = values.find(key);
        // Null tells the plug-in that the key is absent. Otherwise it gets a pointer into the
        // caller's map, which stays unchanged during restore().
        if (found == values.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    };
    return iface->restore(lilv_instance_get_handle(m_pInstance), retrieve,
                          const_cast<StateMap*>(&state), 0, m_features.data());
}
