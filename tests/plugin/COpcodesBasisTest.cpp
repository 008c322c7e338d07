/*
 * Checks the parameter store: how it converts between normalised and plain values, limits them,
 * holds data blocks and tells its consumers what changed. The store keeps marks and a count of
 * them separately for processing and for the editor. Setting a tracked parameter marks it for
 * both, taking a value clears the mark of one consumer, and getting it clears none. Most tests
 * start from a store with the product's parameters, while those for data blocks and the loading
 * counter build a small bare one. The last test sets and takes from two threads at once.
 */
#include "plugin/UnduloOpcodes.h"
#include "tests/support/ProductParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
constexpr int32_t kProcessing = COpcodesBasis::kMarkProcessing;
constexpr int32_t kEditor = COpcodesBasis::kMarkEditor;

class StoreTest : public ::testing::Test
{
protected:
    // Defining the parameters also leaves them all marked for processing;
    // IndexOutsideTheStoreIsIgnored counts on that full number.
    void SetUp() override { defineProductParameters(m_store); }
    UnduloOpcodes m_store;
};
} // namespace

TEST_F(StoreTest, SteppedParameterSnapsToWholeSteps)
{
    // Two steps give three plain values, and x * 2 is rounded to the nearest: 0.2 gives 0.4 and so
    // 0, 0.25 gives 0.5 and goes up to 1, 0.8 gives 1.6 and so 2.
    struct Case
    {
        float x;
        float plain;
    } const cases[] = {{0.0f, 0}, {0.2f, 0}, {0.25f, 1}, {0.5f, 1},
                       {0.7f, 1}, {0.8f, 2}, {1.0f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(m_store.toPlain(kParamLfoShape, c.x), c.plain) << c.x;
    EXPECT_EQ(m_store.getStepCount(kParamLfoShape), 2.0f);
    // The delay has 249 steps of 0.1 ms: a factory value of 119/249 gives 11.9 ms.
    EXPECT_FLOAT_EQ(m_store.toPlain(kParamDelay, 119.0f / 249.0f), 11.9f);
    // Only near 249, because 0.1 has no exact float form.
    EXPECT_NEAR(m_store.getStepCount(kParamDelay), 249.0f, 1e-3f);
}

TEST_F(StoreTest, ContinuousParameterScalesAndIsNotLimited)
{
    m_store.setNormalized(kParamWet, 0.25f);
    EXPECT_EQ(m_store.getValue(kParamWet), 25.0f);
    EXPECT_EQ(m_store.getNormalized(kParamWet), 0.25f);
    // Conversion goes beyond the range in both directions: 1.5 becomes 150 on a scale of 0 to 100.
    // A caller that needs a value inside the range has to use limitToRange.
    EXPECT_EQ(m_store.toPlain(kParamWet, 1.5f), 150.0f);
    EXPECT_EQ(m_store.toNormalized(kParamWet, -50.0f), -0.5f);
    // A range of exactly one keeps the factor at 1.
    EXPECT_EQ(m_store.toNormalized(kParamReset, 0.75f), 0.75f);
}

TEST_F(StoreTest, LimitToRangeClampsAndMapsNanToMinimum)
{
    EXPECT_EQ(m_store.limitToRange(kParamDelay, 30.0f), 24.9f);
    EXPECT_EQ(m_store.limitToRange(kParamDelay, -1.0f), 0.0f);
    // Every ordered comparison with NaN is false, so a clamp does not catch it by itself; the
    // result has to be the minimum.
    EXPECT_EQ(m_store.limitToRange(kParamDelay, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(m_store.limitToRange(kParamDelay, std::numeric_limits<float>::infinity()), 24.9f);
    EXPECT_EQ(m_store.limitToRange(kParamLfoDepth, 33.0f), 33.0f);
}

TEST_F(StoreTest, EachConsumerSeesEveryChange)
{
    // Marking everything and then taking every value brings both counts to zero, whatever was
    // marked before.
    m_store.resetChangedMarks(kProcessing);
    m_store.resetChangedMarks(kEditor);
    for (int32_t i = 0; i < m_store.getCount(); ++i)
    {
        m_store.takeValue(i, kProcessing);
        m_store.takeValue(i, kEditor);
    }
    ASSERT_EQ(m_store.getChangedCount(kProcessing), 0);
    ASSERT_EQ(m_store.getChangedCount(kEditor), 0);

    m_store.setValue(kParamLfoDepth, 75.0f);
    m_store.setValue(kParamLfoDepth, 80.0f); // a second change while marked counts once
    EXPECT_EQ(m_store.getChangedCount(kProcessing), 1);
    EXPECT_EQ(m_store.getChangedCount(kEditor), 1);

    // Taking returns the latest value, 80 and not 75, and clears the processing mark only, so the
    // editor still learns of the change.
    EXPECT_EQ(m_store.takeValue(kParamLfoDepth, kProcessing), 80.0f);
    EXPECT_FALSE(m_store.isChanged(kParamLfoDepth, kProcessing));
    EXPECT_TRUE(m_store.isChanged(kParamLfoDepth, kEditor));
    EXPECT_FLOAT_EQ(m_store.takeNormalized(kParamLfoDepth, kEditor), 0.8f);
    EXPECT_EQ(m_store.getChangedCount(kEditor), 0);

    // Reading with get leaves the marks alone.
    m_store.setValue(kParamLfoRate, 3.0f);
    m_store.getValue(kParamLfoRate);
    m_store.getNormalized(kParamLfoRate);
    EXPECT_TRUE(m_store.isChanged(kParamLfoRate, kProcessing));
}

TEST_F(StoreTest, ResetMarksEveryTrackedParameter)
{
    ParameterDescription untracked;
    untracked.index = kParamReset;
    // A notify of 0 makes the parameter untracked; defining it again replaces the record that
    // SetUp made.
    untracked.notify = 0;
    m_store.defineParameter(untracked);
    // Clears the marks first, so that the count below comes from the reset alone.
    for (int32_t i = 0; i < m_store.getCount(); ++i)
        m_store.takeValue(i, kProcessing);
    m_store.resetChangedMarks(kProcessing);
    EXPECT_EQ(m_store.getChangedCount(kProcessing), kNumUnduloParams - 1);
    EXPECT_FALSE(m_store.isChanged(kParamReset, kProcessing));
    // An untracked parameter never gets marked.
    m_store.setValue(kParamReset, 1.0f);
    EXPECT_EQ(m_store.getChangedCount(kProcessing), kNumUnduloParams - 1);
}

TEST_F(StoreTest, IndexOutsideTheStoreIsIgnored)
{
    // One index before the store, the first one past its end and one far outside.
    for (int32_t index : {-1, int32_t(kNumUnduloParams), 1000})
    {
        m_store.setValue(index, 5.0f);
        m_store.setNormalized(index, 0.5f);
        EXPECT_EQ(m_store.getValue(index), 0.0f);
        EXPECT_EQ(m_store.takeValue(index), 0.0f);
        EXPECT_EQ(m_store.getNormalized(index), 0.0f);
        // The fallback depends on the getter: 0 for values, -1 for style and track count, and an
        // empty text, not a null pointer, for the name.
        EXPECT_EQ(m_store.getStyle(index), -1);
        EXPECT_EQ(m_store.getTrackCount(index), -1);
        EXPECT_STREQ(m_store.getFriendlyName(index), "");
        EXPECT_FALSE(m_store.isChanged(index));
    }
    ParameterDescription outside;
    outside.index = kNumUnduloParams;
    m_store.defineParameter(outside);
    // Still the full count from SetUp: neither the writes nor the definition outside the store
    // added a mark.
    EXPECT_EQ(m_store.getChangedCount(kProcessing), kNumUnduloParams);
}

TEST_F(StoreTest, DefineParameterCutsTextsAndComputesFactors)
{
    ParameterDescription record;
    record.index = kParamBlend;
    record.min = 10.0f;
    record.max = 20.0f;
    record.step = 2.5f;
    // The three texts are filled to the last byte and have no terminator, so the store must end
    // them itself, after 63 characters.
    std::memset(record.name, 'n', sizeof(record.name));
    std::memset(record.friendlyName, 'f', sizeof(record.friendlyName));
    std::memset(record.label, 'l', sizeof(record.label));
    m_store.defineParameter(record);
    EXPECT_EQ(std::strlen(m_store.getName(kParamBlend)), 63u);
    EXPECT_EQ(std::strlen(m_store.getFriendlyName(kParamBlend)), 63u);
    EXPECT_EQ(std::strlen(m_store.getLabel(kParamBlend)), 63u);
    // (20 - 10) / 2.5 makes 4 steps. Below, 0.3 is 1.2 steps, which rounds to 1 and gives 10 + 2.5
    // = 12.5.
    EXPECT_EQ(m_store.getStepCount(kParamBlend), 4.0f);
    EXPECT_EQ(m_store.toNormalized(kParamBlend, 15.0f), 0.5f);
    EXPECT_EQ(m_store.toPlain(kParamBlend, 0.3f), 12.5f);
}

TEST(StoreData, DataParameterCopiesStayInsideTheBlock)
{
    COpcodesBasis store(2);
    ParameterDescription record;
    record.index = 1;
    // A size above zero makes this a data parameter. Index 0 is never defined here and stays a
    // float parameter with a maximum of 1.
    record.size = 6;
    store.defineParameter(record);
    ASSERT_TRUE(store.isData(1));
    ASSERT_FALSE(store.isData(0));

    const unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    store.setData(1, bytes, 10, 2); // only four bytes fit after offset 2
    unsigned char out[10] = {};
    // A length of 0 reads the whole block of six bytes. The two before the offset were never
    // written and read as zero.
    store.getData(1, out, 0, 0);
    const unsigned char expected[10] = {0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, expected, sizeof(out)), 0);

    unsigned char untouched[4] = {9, 9, 9, 9};
    store.getData(1, untouched, 4, 7); // offset beyond the block
    store.getData(0, untouched, 4, 0); // a float parameter has no block
    store.getData(1, untouched, -3, 0);
    // Each of the three refused reads would have begun writing at this first byte.
    EXPECT_EQ(untouched[0], 9);

    // Keeping values redefines only data parameters, and their bytes survive.
    ParameterDescription records[2];
    records[0].index = 0;
    records[0].max = 50.0f;
    records[1] = record;
    store.setValue(0, 0.25f);
    // With true, record 0 is skipped, so its maximum stays 1 instead of becoming 50, and record 1
    // is defined again without losing its bytes.
    store.defineParameters(records, 2, true);
    EXPECT_EQ(store.getValue(0), 0.25f);
    EXPECT_EQ(store.getMax(0), 1.0f);
    // Cleared so that the bytes of the earlier read cannot satisfy the comparison.
    std::memset(out, 0, sizeof(out));
    store.getData(1, out, 6, 0);
    EXPECT_EQ(std::memcmp(out, expected, 6), 0);
}

TEST(StoreLoading, LoadingCounterNeverGoesNegative)
{
    COpcodesBasis store(1);
    // An end without a begin must leave the counter at 0. At -1, the two begins and one end below
    // would bring it to 0, and the store would no longer count as loading.
    store.endLoading();
    EXPECT_FALSE(store.isLoading());
    store.beginLoading();
    store.beginLoading();
    store.endLoading();
    EXPECT_TRUE(store.isLoading());
    store.endLoading();
    EXPECT_FALSE(store.isLoading());
}

TEST_F(StoreTest, ChangedCountStaysExactUnderConcurrentSetAndTake)
{
    // One thread sets, the other takes; when both stop, the count equals the marks that are set.
    std::atomic<bool> stop{false};
    std::thread taker(
        [&]
        {
            while (!stop.load())
            {
                for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
                {
                    // A set may fall between the check and the take; the take then returns the
                    // newer value.
                    if (m_store.isChanged(i))
                        m_store.takeValue(i);
                }
            }
        });
    // Both threads use the same indices, so setting and clearing a mark keep colliding. A count
    // that is not changed in step with its mark would drift.
    for (int n = 0; n < 200000; ++n)
        m_store.setValue(n % kNumUnduloHostParams, static_cast<float>(n % 100));
    stop.store(true);
    // The marks may be counted only after the taker has finished its last pass.
    taker.join();
    int32_t marked = 0;
    // Runs over the whole store, since parameters that the two loops leave out can still be marked
    // from SetUp.
    for (int32_t i = 0; i < m_store.getCount(); ++i)
        marked += m_store.isChanged(i) ? 1 : 0;
    EXPECT_EQ(m_store.getChangedCount(), marked);
}
