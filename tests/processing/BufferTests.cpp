/*
 * Exercises a single-array buffer and a multi-row buffer through their size queries, row access,
 * fill and resize. Both follow one contract: a refused index returns false and sets the caller's
 * pointer to null, and a negative size leaves a buffer with no storage. Fresh storage reads as
 * zero, or null for pointer elements.
 */
#include "processing/CBuffer.h"
#include "processing/CBuffer2D.h"

#include <gtest/gtest.h>

using standardLib::CBuffer;
using standardLib::CBuffer2D;

TEST(CBuffer2DTest, HoldsZeroedRowsAndRefusesIndicesOutside)
{
    CBuffer2D<float> buffer(2, 1024);
    int32_t nRows = -1;
    ASSERT_TRUE(buffer.getNumBuffers(nRows));
    EXPECT_EQ(nRows, 2);
    for (int32_t r = 0; r < 2; ++r)
    {
        float* pRow = nullptr;
        ASSERT_TRUE(buffer.getBuffer(r, pRow));
        ASSERT_NE(pRow, nullptr);
        for (int32_t i = 0; i < 1024; ++i)
            ASSERT_EQ(pRow[i], 0.0f) << "row " << r << " sample " << i;
    }
    for (int32_t nIndex : {2, -1})
    {
        // Starts at a non-null address that is never dereferenced, so the null check shows that a
        // refused index overwrites the pointer.
        float* pRow = reinterpret_cast<float*>(&buffer);
        EXPECT_FALSE(buffer.getBuffer(nIndex, pRow));
        EXPECT_EQ(pRow, nullptr);
    }
}

TEST(CBuffer2DTest, ResizeReplacesTheRowsWithZeroedOnes)
{
    CBuffer2D<float> buffer(2, 8);
    // Non-zero contents first, so that samples surviving the resize would fail the zero check.
    buffer.fill(3.0f);
    ASSERT_TRUE(buffer.resize(1, 4));
    EXPECT_EQ(buffer.getNumRows(), 1);
    EXPECT_EQ(buffer.getRowLength(), 4);
    float* pRow = nullptr;
    ASSERT_TRUE(buffer.getBuffer(0, pRow));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pRow[i], 0.0f);
    EXPECT_FALSE(buffer.getBuffer(1, pRow));
}

TEST(CBuffer2DTest, NegativeSizesGiveAnEmptyBuffer)
{
    // One negative dimension is enough to empty the buffer, whichever it is.
    for (auto [nRows, nLength] : {std::pair{-1, 16}, std::pair{2, -5}, std::pair{-3, -3}})
    {
        CBuffer2D<float> buffer(2, 8);
        EXPECT_FALSE(buffer.resize(nRows, nLength));
        int32_t nCount = -1;
        buffer.getNumBuffers(nCount);
        EXPECT_EQ(nCount, 0);
        EXPECT_EQ(buffer.getRows(), nullptr);
        buffer.fill(1.0f); // must do nothing on an empty buffer
        float* pRow = nullptr;
        EXPECT_FALSE(buffer.getBuffer(0, pRow));
    }
}

TEST(CBufferTest, HandsOutItsArrayOnlyForIndexZero)
{
    CBuffer<float*> table(3);
    float** ppData = nullptr;
    ASSERT_TRUE(table.getBuffer(0, ppData));
    ASSERT_NE(ppData, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ppData[i], nullptr);
    int32_t nCount = 0;
    EXPECT_TRUE(table.getNumBuffers(nCount));
    EXPECT_EQ(nCount, 1);
    // ppData still holds the array from index 0, so null afterwards means this call cleared it.
    EXPECT_FALSE(table.getBuffer(1, ppData));
    EXPECT_EQ(ppData, nullptr);
}

TEST(CBufferTest, NegativeSizeGivesAnEmptyBufferThatFillIgnores)
{
    CBuffer<float> buffer(-7);
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getSize(), 0);
    buffer.fill(2.0f);
    // An emptied buffer can be sized again, and a later negative size drops that storage.
    buffer.resize(4);
    buffer.fill(2.0f);
    ASSERT_EQ(buffer.getSize(), 4);
    EXPECT_EQ(buffer.getData()[3], 2.0f);
    buffer.resize(-1);
    EXPECT_EQ(buffer.getData(), nullptr);
}
