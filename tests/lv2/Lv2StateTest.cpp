// The LV2 state: the bank chunk's bytes and the current program, saved and restored through
// lilv as a host does; damaged states are refused and change nothing.
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/TestSignal.h"
#include "tests/lv2/VstReference.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <cstring>
#include <functional>

namespace
{
// Checks that the plug-in's saved state holds the same bank bytes as the VST library's chunk and
// comes back intact. The fixture owns the world and its URID map, so the keys from urid() match
// those that the instances of a test store under. edit() gives an instance something to save,
// saved() and stateOf() yield a StateMap from the plug-in or by hand, and the tests compare bytes,
// programs or rendered sound. Instances are locals of the tests and so end before the world they
// came from.
constexpr double kRate = 44100.0;
constexpr uint32_t kBlock = 512;
constexpr size_t kBankSize = 880;

class Lv2StateTest : public ::testing::Test
{
protected:
    LV2_URID urid(const char* uri) { return m_world.uridMap().map(uri); }
    LV2_URID bankKey() { return urid("urn:velmora:undulo#bank"); }
    LV2_URID programKey() { return urid("urn:velmora:undulo#program"); }

    // Runs a few blocks with edited controls, so that the current program's record changes.
    void edit(Lv2TestInstance& lv2)
    {
        lv2.activate();
        const std::vector<float> in = testSignal(kBlock);
        std::vector<float> out(kBlock);
        lv2.setControl(1, 3.25f);
        lv2.setControl(4, 75.0f);
        // setControl() merely writes the float behind the port; the run is where the plug-in gets
        // to read it. The instance is left active afterwards.
        lv2.run(in.data(), out.data(), kBlock);
        lv2.setControl(0, 2.0f);
        lv2.run(in.data(), out.data(), kBlock);
    }

    StateMap saved(Lv2TestInstance& lv2)
    {
        StateMap state;
        EXPECT_EQ(lv2.save(state), LV2_STATE_SUCCESS);
        return state;
    }

    // Builds by hand what save() is expected to yield: the bank as an atom Chunk and the program
    // as a four-byte Int in the machine's own byte order. The map is returned by value, so a test
    // can damage its copy.
    StateMap stateOf(const std::vector<unsigned char>& bank, int32_t program)
    {
        StateMap state;
        state[bankKey()] = {bank, urid(LV2_ATOM__Chunk)};
        std::vector<unsigned char> number(sizeof(program));
        std::memcpy(number.data(), &program, sizeof(program));
        state[programKey()] = {number, urid(LV2_ATOM__Int)};
        return state;
    }

    // gtest builds the fixture anew for each test, so no URID or loaded bundle carries over.
    Lv2World m_world;
};

// Blocks of the test signal through one block call of an effect.
std::vector<float> render(size_t blocks,
                          const std::function<void(const float*, float*, uint32_t)>& process)
{
    const std::vector<float> in = testSignal(blocks * kBlock);
    std::vector<float> out(in.size());
    // Block b starts at sample b × 512, so the output is one continuous stream and the effect must
    // keep its state from call to call.
    for (size_t b = 0; b < blocks; ++b)
        process(in.data() + b * kBlock, out.data() + b * kBlock, kBlock);
    return out;
}
} // namespace

TEST_F(Lv2StateTest, SavesTheVstBankChunkAndTheCurrentProgram)
{
    Lv2TestInstance lv2(m_world, kRate, kBlock);
    ASSERT_TRUE(lv2.isValid());
    edit(lv2);
    const StateMap state = saved(lv2);
    // Asserted before the at() calls below, which throw on a missing key.
    ASSERT_EQ(state.count(bankKey()), 1u);
    ASSERT_EQ(state.count(programKey()), 1u);
    EXPECT_EQ(state.at(bankKey()).type, urid(LV2_ATOM__Chunk));
    EXPECT_EQ(state.at(programKey()).type, urid(LV2_ATOM__Int));

    // A VST host that made the same parameter calls saves the same chunk.
    VstReference vst(static_cast<float>(kRate), kBlock);
    vst.resume();
    // The same order as in edit(), normalised by the bundle's ranges. The chunks are compared byte
    // for byte, so even a rounding difference in one parameter could show.
    vst.setParameter(1, normalizedOf(portRange(m_world, 1), 3.25f));
    vst.setParameter(4, normalizedOf(portRange(m_world, 4), 75.0f));
    vst.setParameter(0, normalizedOf(portRange(m_world, 0), 2.0f));
    const std::vector<unsigned char> chunk = vst.getBank();
    ASSERT_EQ(chunk.size(), kBankSize);
    EXPECT_EQ(state.at(bankKey()).bytes, chunk);
    int32_t program = -1;
    std::memcpy(&program, state.at(programKey()).bytes.data(), sizeof(program));
    EXPECT_EQ(program, vst.getProgram());
}

TEST_F(Lv2StateTest, RoundTripThroughLilvKeepsTheBankBytes)
{
    Lv2TestInstance first(m_world, kRate, kBlock);
    ASSERT_TRUE(first.isValid());
    edit(first);
    const StateMap before = saved(first);

    UridMap& map = m_world.uridMap();
    // The value callback returns null for any port, so lilv records no control values and the
    // state rests on what the plug-in's own save() stores.
    LilvState* state = lilv_state_new_from_instance(
        m_world.plugin(), first.instance(), map.mapFeature(), nullptr, nullptr, nullptr, nullptr,
        [](const char*, void*, uint32_t*, uint32_t*) -> const void* { return nullptr; }, nullptr,
        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, first.features());
    ASSERT_NE(state, nullptr);
    // Through lilv's own text form too, as a host's saved session is.
    char* text = lilv_state_to_string(m_world.world(), map.mapFeature(), map.unmapFeature(), state,
                                      "urn:undulo:test-session", nullptr);
    // The state can go once the text exists. The text is lilv's allocation and goes back through
    // lilv_free.
    lilv_state_free(state);
    ASSERT_NE(text, nullptr);
    LilvState* loaded = lilv_state_new_from_string(m_world.world(), map.mapFeature(), text);
    lilv_free(text);
    ASSERT_NE(loaded, nullptr);

    Lv2TestInstance second(m_world, kRate, kBlock);
    ASSERT_TRUE(second.isValid());
    // With no callback for port values, the controls of the second instance keep the bundle's
    // defaults; the bank can come from the restored properties alone.
    lilv_state_restore(loaded, second.instance(), nullptr, nullptr, 0, second.features());
    lilv_state_free(loaded);
    const StateMap after = saved(second);
    ASSERT_EQ(after.count(bankKey()), 1u);
    EXPECT_EQ(after.at(bankKey()).bytes, before.at(bankKey()).bytes);
    EXPECT_EQ(after.at(programKey()).bytes, before.at(programKey()).bytes);
}

TEST_F(Lv2StateTest, RestoredProgramSoundsAsTheVstLibraryAfterTheSameChunk)
{
    // An edited bank from a VST host, program 4 current.
    VstReference source(static_cast<float>(kRate), kBlock);
    source.setProgram(4);
    source.setParameter(2, 0.25f);
    source.setProgram(7);
    source.setProgram(4);
    const std::vector<unsigned char> bank = source.getBank();
    ASSERT_EQ(bank.size(), kBankSize);

    Lv2TestInstance lv2(m_world, kRate, kBlock);
    ASSERT_TRUE(lv2.isValid());
    // Restored before activate(). The control ports still hold the bundle's defaults, as restore()
    // leaves m_controls alone, so the runs below must not take those defaults for edits and
    // overwrite the restored program.
    ASSERT_EQ(lv2.restore(stateOf(bank, 4)), LV2_STATE_SUCCESS);
    lv2.activate();
    VstReference vst(static_cast<float>(kRate), kBlock);
    // The chunk is loaded with program 4 already current, to match the program number in the LV2
    // state.
    vst.setProgram(4);
    vst.setBank(bank);
    vst.resume();
    // Both sides start from a fresh instance and give 30 × 512 = 15360 samples, compared as whole
    // vectors.
    EXPECT_EQ(render(30, [&](const float* in, float* out, uint32_t n) { lv2.run(in, out, n); }),
              render(30, [&](const float* in, float* out, uint32_t n)
                     { vst.process(in, out, static_cast<int32_t>(n)); }));
    // Rendering alone must not count as an edit: after 30 blocks the bank is still the one
    // restored.
    EXPECT_EQ(saved(lv2).at(bankKey()).bytes, bank);
}

TEST_F(Lv2StateTest, DamagedStatesAreRefusedAndChangeNothing)
{
    Lv2TestInstance lv2(m_world, kRate, kBlock);
    ASSERT_TRUE(lv2.isValid());
    edit(lv2);
    const StateMap good = saved(lv2);
    const std::vector<unsigned char> bank = good.at(bankKey()).bytes;
    // Reversing keeps the length but changes the order, so a refused state that was taken in part
    // can show against good. The last check has the same bytes accepted, which proves that the
    // refusals come from the damage and not from the contents.
    std::vector<unsigned char> otherBank(bank.rbegin(), bank.rend());

    // A case starts from a state that is accepted as it stands and spoils one thing in it. The
    // expected status tells a missing property and a wrong type from other faults.
    struct Damage
    {
        const char* what;
        StateMap state;
        LV2_State_Status expected;
    };
    std::vector<Damage> damages;
    damages.push_back({"no bank", stateOf(otherBank, 3), LV2_STATE_ERR_NO_PROPERTY});
    damages.back().state.erase(bankKey());
    damages.push_back({"no program", stateOf(otherBank, 3), LV2_STATE_ERR_NO_PROPERTY});
    damages.back().state.erase(programKey());
    // One byte less here and one more in the next case: the bank's length must match exactly.
    damages.push_back({"a short bank", stateOf({otherBank.begin(), otherBank.end() - 1}, 3),
                       LV2_STATE_ERR_UNKNOWN});
    damages.push_back({"a long bank", stateOf(otherBank, 3), LV2_STATE_ERR_UNKNOWN});
    damages.back().state[bankKey()].bytes.push_back(0);
    damages.push_back({"a bank of another type", stateOf(otherBank, 3), LV2_STATE_ERR_BAD_TYPE});
    damages.back().state[bankKey()].type = urid(LV2_ATOM__String);
    // Type and size are right here and in the next case, so the number itself must be refused, on
    // either side of the accepted ones.
    damages.push_back({"program 10", stateOf(otherBank, 10), LV2_STATE_ERR_UNKNOWN});
    damages.push_back({"program -1", stateOf(otherBank, -1), LV2_STATE_ERR_UNKNOWN});
    // The type still says Int, but a wrong size counts as a bad type for the program, whereas a
    // bank of wrong length gives the unknown error.
    damages.push_back({"a program of two bytes", stateOf(otherBank, 3), LV2_STATE_ERR_BAD_TYPE});
    damages.back().state[programKey()].bytes.resize(2);

    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        EXPECT_EQ(lv2.restore(damage.state), damage.expected);
        // Compares bytes and types of all keys through StateValue's operator==. The cases share
        // one instance that nothing resets, so a state wrongly taken would make later cases fail
        // too.
        EXPECT_EQ(saved(lv2), good);
    }
    // The same bank and program, undamaged, are taken.
    EXPECT_EQ(lv2.restore(stateOf(otherBank, 3)), LV2_STATE_SUCCESS);
    EXPECT_EQ(saved(lv2).at(bankKey()).bytes, otherBank);
}
