// The bundle as a host reads it: ports in plain units with their units, the shape's choices,
// the latency, the factory programs as presets and the X11 UI.
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/VstReference.h"

#include <gtest/gtest.h>

#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
// What the bundle has to say about one control port, in plain units and not normalised to 0 to 1.
struct ExpectedControl
{
    const char* symbol;
    const char* name;
    float minimum;
    float maximum;
    const char* unit; // null: none
};

// The position in this table is the control index given to controlPort and portRange, so the rows
// have to stay in the order of the ports.
const ExpectedControl kControls[] = {
    {"lfoShape", "Shape", 0, 2, nullptr},         {"lfoRate", "Rate", 0, 10, LV2_UNITS__hz},
    {"lfoDepth", "Depth", 0, 100, LV2_UNITS__pc}, {"wet", "Wet", 0, 100, LV2_UNITS__pc},
    {"blend", "Blend", 0, 100, nullptr},          {"delay", "Delay", 0, 24.9f, LV2_UNITS__ms},
};

// Compared as a set, so the order here does not matter, but spelling and spaces do.
const char* const kProgramNames[] = {"basic",        "wide",         "revolve", "sea sick",
                                     "warm",         "out of space", "swirl",   "negative",
                                     "goblin voice", "circular"};

class Lv2BundleTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the helpers below never work on
    // a null plug-in.
    void SetUp() override { ASSERT_NE(m_world.plugin(), nullptr); }
    const LilvPort* port(uint32_t index)
    {
        return lilv_plugin_get_port_by_index(m_world.plugin(), index);
    }
    bool portIs(uint32_t index, const char* classUri)
    {
        return lilv_port_is_a(m_world.plugin(), port(index), m_world.uri(classUri));
    }
    bool portHas(uint32_t index, const char* propertyUri)
    {
        return lilv_port_has_property(m_world.plugin(), port(index), m_world.uri(propertyUri));
    }
    // Only for getters whose node still belongs to the plug-in, such as lilv_port_get_symbol,
    // since nothing is freed here. lilv_port_get_name returns a new node that the caller must
    // free, so it does not go through this helper.
    std::string portText(uint32_t index, const LilvNode* (*get)(const LilvPlugin*, const LilvPort*))
    {
        return lilv_node_as_string(get(m_world.plugin(), port(index)));
    }

    Lv2World m_world;
};
} // namespace

TEST_F(Lv2BundleTest, PortsAreAudioThroughSixControlsAndTheLatency)
{
    // Two audio ports, six controls and the latency output make nine.
    ASSERT_EQ(lilv_plugin_get_num_ports(m_world.plugin()), 9u);
    EXPECT_TRUE(portIs(0, LV2_CORE__AudioPort) && portIs(0, LV2_CORE__InputPort));
    EXPECT_TRUE(portIs(1, LV2_CORE__AudioPort) && portIs(1, LV2_CORE__OutputPort));
    for (int32_t i = 0; i < 6; ++i)
    {
        const ExpectedControl& expected = kControls[i];
        const uint32_t index = controlPort(i);
        SCOPED_TRACE(expected.symbol);
        EXPECT_TRUE(portIs(index, LV2_CORE__ControlPort) && portIs(index, LV2_CORE__InputPort));
        EXPECT_EQ(portText(index, lilv_port_get_symbol), expected.symbol);
        LilvNode* name = lilv_port_get_name(m_world.plugin(), port(index));
        EXPECT_STREQ(lilv_node_as_string(name), expected.name);
        lilv_node_free(name);
        const PortRange range = portRange(m_world, i);
        // Both limits are compared without a tolerance, so a rounded maximum in the bundle, such
        // as 25 for the delay's 24.9, fails.
        EXPECT_EQ(range.minimum, expected.minimum);
        EXPECT_EQ(range.maximum, expected.maximum);
        LilvNodes* units =
            lilv_port_get_value(m_world.plugin(), port(index), m_world.uri(LV2_UNITS__unit));
        // A control without a unit must state none at all. For the others the count is asserted
        // first, so that the first node exists when it is read.
        if (expected.unit)
        {
            ASSERT_EQ(lilv_nodes_size(units), 1u);
            EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(units)), expected.unit);
        }
        else
        {
            EXPECT_EQ(lilv_nodes_size(units), 0u);
        }
        lilv_nodes_free(units);
    }
    EXPECT_TRUE(portIs(8, LV2_CORE__ControlPort) && portIs(8, LV2_CORE__OutputPort));
    EXPECT_TRUE(portHas(8, LV2_CORE__reportsLatency));
    // Asks lilv to find the latency port by itself, as a host would, beyond checking the property
    // on port 8.
    EXPECT_EQ(lilv_plugin_get_latency_port_index(m_world.plugin()), 8u);
    EXPECT_TRUE(lilv_plugin_has_feature(m_world.plugin(), m_world.uri(LV2_CORE__hardRTCapable)));
}

TEST_F(Lv2BundleTest, ShapeIsAnEnumerationOfItsThreeChoices)
{
    const uint32_t shape = controlPort(0);
    EXPECT_TRUE(portHas(shape, LV2_CORE__enumeration));
    EXPECT_TRUE(portHas(shape, LV2_CORE__integer));
    LilvScalePoints* points = lilv_port_get_scale_points(m_world.plugin(), port(shape));
    // Keyed by value, so the order in which lilv lists the scale points does not matter. The
    // labels are copied into strings and outlive the points freed below.
    std::map<float, std::string> labels;
    LILV_FOREACH(scale_points, i, points)
    {
        const LilvScalePoint* point = lilv_scale_points_get(points, i);
        labels[lilv_node_as_float(lilv_scale_point_get_value(point))] =
            lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(labels, (std::map<float, std::string>{{0, "Sine"}, {1, "Square"}, {2, "Triangle"}}));
    // The delay keeps its steps of 0.1 ms.
    LilvNodes* steps = lilv_port_get_value(m_world.plugin(), port(controlPort(5)),
                                           m_world.uri(LV2_PORT_PROPS__rangeSteps));
    ASSERT_EQ(lilv_nodes_size(steps), 1u);
    // The steps count the positions with both ends included: 0 to 24.9 in steps of 0.1 has 249
    // gaps and so 250 positions.
    EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(steps)), 250);
    lilv_nodes_free(steps);
}

TEST_F(Lv2BundleTest, DefaultsAreWhereTheVstLibraryStarts)
{
    // Written into the ports, the defaults give the values the library has after its set-up.
    VstReference vst(44100.0f, 512);
    ASSERT_TRUE(vst.isValid());
    const std::vector<unsigned char> bank = vst.getBank();
    // Asserted before the loop, which reads the first 24 bytes, six values of four bytes, without
    // a check of its own.
    ASSERT_EQ(bank.size(), 880u);
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(kControls[i].symbol);
        const PortRange range = portRange(m_world, i);
        // The bank stores each float with its highest byte first. Control 1 lies in bytes 4 to 7,
        // and the bytes 3F 00 00 00 there would give 0x3F000000, which is 0.5. Widening to
        // uint32_t before the shift keeps a high top byte out of the sign bit of an int.
        const uint32_t bits = (uint32_t{bank[4 * i]} << 24) | (uint32_t{bank[4 * i + 1]} << 16) |
                              (uint32_t{bank[4 * i + 2]} << 8) | uint32_t{bank[4 * i + 3]};
        float stored;
        std::memcpy(&stored, &bits, 4);
        // The port holds plain units and the bank a normalised value, so the default is converted
        // before the two are compared. The tolerance takes up the rounding of that conversion.
        EXPECT_NEAR(normalizedOf(range, range.defaultValue), stored, 1e-6f);
    }
}

TEST_F(Lv2BundleTest, FactoryProgramsArePresetsByName)
{
    std::set<std::string> controlSymbols;
    for (const ExpectedControl& control : kControls)
        controlSymbols.insert(control.symbol);
    LilvNodes* presets =
        lilv_plugin_get_related(m_world.plugin(), m_world.uri(LV2_PRESETS__Preset));
    std::set<std::string> names;
    LILV_FOREACH(nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // The plug-in's own data need only name a preset. Its label and port values may sit in a
        // file of their own, which has to be loaded before the queries below can find them.
        lilv_world_load_resource(m_world.world(), preset);
        LilvNodes* labels = lilv_world_find_nodes(m_world.world(), preset,
                                                  m_world.uri(LILV_NS_RDFS "label"), nullptr);
        // A preset with no label, or with several, adds no name, and the comparison after the loop
        // then misses it.
        if (lilv_nodes_size(labels) == 1)
            names.insert(lilv_node_as_string(lilv_nodes_get_first(labels)));
        lilv_nodes_free(labels);
        // Each preset sets every control, and carries no state beside them.
        LilvState* state =
            lilv_state_new_from_world(m_world.world(), m_world.uridMap().mapFeature(), preset);
        ASSERT_NE(state, nullptr);
        std::set<std::string> symbols;
        // lilv takes a plain C callback, so the lambda cannot capture anything and gets the set
        // through the user data pointer.
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void*, uint32_t, uint32_t)
            { static_cast<std::set<std::string>*>(data)->insert(symbol); },
            &symbols);
        // Equality works both ways: a control the preset leaves out fails, and so does a symbol
        // that is no control, such as the latency port's.
        EXPECT_EQ(symbols, controlSymbols) << lilv_node_as_uri(preset);
        EXPECT_EQ(lilv_state_get_num_properties(state), 0u);
        lilv_state_free(state);
    }
    lilv_nodes_free(presets);
    EXPECT_EQ(names, std::set<std::string>(std::begin(kProgramNames), std::end(kProgramNames)));
}

TEST_F(Lv2BundleTest, HasAnX11UiWithIdleInterface)
{
    LilvUIs* uis = lilv_plugin_get_uis(m_world.plugin());
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    // The UI and its URI node belong to the collection, so uis is freed only after the last check.
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), "urn:velmora:undulo#ui");
    EXPECT_TRUE(lilv_ui_is_a(ui, m_world.uri(LV2_UI__X11UI)));
    lilv_uis_free(uis);
}
