// A small LV2 host on lilv for the tests: a world that holds only the built bundle, instances
// with the features a host gives (URID map, block-size options), and the raw state interface.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UridMap
{
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &m_map; }
    LV2_URID_Unmap* unmapFeature() { return &m_unmap; }

private:
    std::map<std::string, LV2_URID> m_ids;
    std::vector<std::string> m_uris;
    LV2_URID_Map m_map;
    LV2_URID_Unmap m_unmap;
};

class Lv2World
{
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return m_pWorld; }
    const LilvPlugin* plugin() const { return m_pPlugin; }
    // A node for a URI, freed with the world.
    const LilvNode* uri(const std::string& text);
    UridMap& uridMap() { return m_map; }

private:
    LilvWorld* m_pWorld = nullptr;
    const LilvPlugin* m_pPlugin = nullptr;
    std::vector<LilvNode*> m_nodes;
    UridMap m_map;
};

// One property of a saved state, as the plug-in stored it.
struct StateValue
{
    std::vector<unsigned char> bytes;
    LV2_URID type = 0;
    bool operator==(const StateValue&) const = default;
};
using StateMap = std::map<LV2_URID, StateValue>;

class Lv2TestInstance
{
public:
    // maxBlock 0: the host gives no options.
    Lv2TestInstance(Lv2World& world, double sampleRate, int32_t maxBlock);
    ~Lv2TestInstance();
    Lv2TestInstance(const Lv2TestInstance&) = delete;
    Lv2TestInstance& operator=(const Lv2TestInstance&) = delete;

    bool isValid() const { return m_pInstance != nullptr; }
    LilvInstance* instance() const { return m_pInstance; }
    // Control inputs by parameter index (0 to 5), in plain units.
    void setControl(int32_t parameter, float value) { m_controls[parameter] = value; }
    float latency() const { return m_fLatency; }
    void activate();
    void deactivate();
    void run(const float* in, float* out, uint32_t frames);

    LV2_State_Status save(StateMap& state);
    LV2_State_Status restore(const StateMap& state);
    const LV2_Feature* const* features() const { return m_features.data(); }

private:
    Lv2World& m_world;
    LilvInstance* m_pInstance = nullptr;
    float m_controls[6] = {};
    float m_fLatency = -1.0f;
    int32_t m_nMaxBlock = 0;
    std::vector<LV2_Options_Option> m_options;
    LV2_Feature m_mapFeature{};
    LV2_Feature m_optionsFeature{};
    std::vector<const LV2_Feature*> m_features;
    bool m_bActive = false;
};

// The port index of a host parameter, and its plain range and default from the bundle.
uint32_t controlPort(int32_t parameter);
struct PortRange
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
};
PortRange portRange(Lv2World& world, int32_t parameter);
// The normalised value a VST host sends for a plain value in that range.
float normalizedOf(const PortRange& range, float plain);
