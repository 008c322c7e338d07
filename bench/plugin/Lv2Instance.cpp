// Loading the built LV2 library with dlopen and making an instance of it, the bundle's port
// defaults read through lilv as a host reads them.
#include "bench/plugin/Lv2Instance.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <dlfcn.h>

#include <cmath>
#include <optional>

namespace
{
// Hands out the descriptor that a one-time load produced; a failed load is remembered as null as
// well, so later calls do not try again.
const LV2_Descriptor* loadDescriptor()
{
    static const LV2_Descriptor* const s_descriptor = []() -> const LV2_Descriptor*
    {
        // The handle is never closed, because the descriptor returned below points into the loaded
        // library.
        void* library = dlopen(UNDULO_LV2_PATH, RTLD_NOW | RTLD_LOCAL);
        auto* entry =
            library ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))
                    : nullptr;
        return entry ? entry(0) : nullptr;
    }();
    return s_descriptor;
}

using ControlValues = std::array<float, kNumUnduloHostParams>;

// The control inputs' lv2:default values from the bundle's .ttl files.
std::optional<ControlValues> readDefaults()
{
    LilvWorld* world = lilv_world_new();
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, UNDULO_LV2_BUNDLE_PATH "/");
    lilv_world_load_bundle(world, bundle);
    LilvNode* uri = lilv_new_uri(world, lv2ports::kPluginUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    std::optional<ControlValues> values;
    // The defaults array holds kPortCount floats and lilv writes one for each port of the plug-in,
    // so a bundle with more ports would write past its end.
    if (plugin && lilv_plugin_get_num_ports(plugin) == lv2ports::kPortCount)
    {
        std::array<float, lv2ports::kPortCount> defaults{};
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        values.emplace();
        for (int32_t i = 0; i < kNumUnduloHostParams && values; ++i)
        {
            // lilv reports NaN for a port without a default. One such control empties the whole
            // result, and the loop condition then ends the loop.
            const float value = defaults[lv2ports::kFirstControl + static_cast<uint32_t>(i)];
            if (std::isnan(value))
                values.reset();
            else
                (*values)[static_cast<size_t>(i)] = value;
        }
    }
    // The defaults are plain floats by now, so nothing returned depends on the world; the nodes go
    // before the world they belong to.
    lilv_node_free(uri);
    lilv_node_free(bundle);
    lilv_world_free(world);
    return values;
}

const std::optional<ControlValues>& bundleDefaults()
{
    static const std::optional<ControlValues> s_defaults = readDefaults();
    return s_defaults;
}
} // namespace

// Builds the instance in the order LV2 asks for: URID map and options first, then instantiate,
// then the control and latency ports, then activate. The audio ports stay unconnected, so
// connectAudio has to come before the first run.
std::unique_ptr<Lv2Instance> Lv2Instance::create(int32_t nBlock)
{
    const LV2_Descriptor* descriptor = loadDescriptor();
    const std::optional<ControlValues>& defaults = bundleDefaults();
    if (!descriptor || !defaults)
        return nullptr;
    std::unique_ptr<Lv2Instance> self(new Lv2Instance(descriptor));
    // The map callback gets back this raw address, which stays valid because the object lives on
    // the heap and cannot be copied.
    self->m_map.handle = self.get();
    self->m_map.map = [](LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<Lv2Instance*>(handle)->map(uri); };
    // Both options below hold a pointer to this member rather than the number itself, so it must
    // be set before instantiate and must outlive this function.
    self->m_nBlock = nBlock;
    const LV2_URID intType = self->map(LV2_ATOM__Int);
    // The host's block is both the largest and the usual one; the last option stays zeroed.
    self->m_options[0] = {LV2_OPTIONS_INSTANCE, 0,       self->map(LV2_BUF_SIZE__maxBlockLength),
                          sizeof(int32_t),      intType, &self->m_nBlock};
    self->m_options[1] = {
        LV2_OPTIONS_INSTANCE, 0,       self->map(LV2_BUF_SIZE__nominalBlockLength),
        sizeof(int32_t),      intType, &self->m_nBlock};
    // The feature structs are locals that end with this call, whereas the map and options they
    // point to are members.
    const LV2_Feature mapFeature{LV2_URID__map, &self->m_map};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, self->m_options.data()};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, nullptr};
    self->m_handle =
        descriptor->instantiate(descriptor, 44100.0, UNDULO_LV2_BUNDLE_PATH "/", features);
    // Returning here destroys the half-built object, whose destructor sees the null handle and
    // calls neither deactivate nor cleanup.
    if (!self->m_handle)
        return nullptr;
    // The plug-in reads its controls through pointers into this member array, so the defaults are
    // in place before the ports are connected and the instance is activated.
    self->m_controls = *defaults;
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        descriptor->connect_port(self->m_handle, lv2ports::kFirstControl + static_cast<uint32_t>(i),
                                 &self->m_controls[static_cast<size_t>(i)]);
    descriptor->connect_port(self->m_handle, lv2ports::kLatency, &self->m_fLatency);
    descriptor->activate(self->m_handle);
    return self;
}

Lv2Instance::~Lv2Instance()
{
    if (!m_handle)
        return;
    m_pDescriptor->deactivate(m_handle);
    m_pDescriptor->cleanup(m_handle);
}

void Lv2Instance::connectAudio(const float* pIn, float* pOut)
{
    // LV2 ports are not const: the plug-in only reads its input.
    m_pDescriptor->connect_port(m_handle, lv2ports::kAudioIn, const_cast<float*>(pIn));
    m_pDescriptor->connect_port(m_handle, lv2ports::kAudioOut, pOut);
}

// Gives each distinct URI its position in m_uris plus one, as LV2 reserves 0 for a failed mapping.
// The first URI mapped gets 1 and the second 2; asking again finds the same entry. Entries must
// never be removed or reordered, or numbers already given out would change meaning.
LV2_URID Lv2Instance::map(const char* uri)
{
    for (size_t i = 0; i < m_uris.size(); ++i)
        if (m_uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    m_uris.emplace_back(uri);
    return static_cast<LV2_URID>(m_uris.size());
}
