// float2string and the speaker arrangement records.
#include "vst/AudioEffect.h"
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The limit counts the terminating null: 1234567 needs seven digits plus the null, so it just fits
// 8, while 3.14159 in 4 keeps one decimal because "3.14" would take 5 bytes. When even the whole
// digits do not fit, the text is cut, as 100 in 2 gives "1", and a limit of 1 leaves room for the
// null alone.
TEST(Float2String, FitsTheBufferWithTheMostDecimalsThatFit)
{
    const struct
    {
        float value;
        int32_t maxLen;
        const char* text;
    } cases[] = {
        {1.0f, 8, "1.00"},
        {-0.5f, 8, "-0.50"},
        {0.004f, 8, "0.00"},
        {12345.6f, 8, "12345.6"},
        {1234567.0f, 8, "1234567"},
        {123456789.0f, 8, "1.2e+08"},
        {-1e30f, 8, "-1e+30"},
        {25.0f, 8, "25.00"},
        {3.14159f, 4, "3.1"},
        {100.0f, 2, "1"},
        {5.0f, 1, ""},
    };
    for (const auto& c : cases)
    {
        char text[16];
        // Filled with a non-null byte so that a missing terminator shows up as trailing '#'
        // characters instead of passing on leftover zeros.
        std::memset(text, '#', sizeof(text));
        AudioEffect::float2string(c.value, text, c.maxLen);
        EXPECT_STREQ(text, c.text) << c.value << " in " << c.maxLen;
        EXPECT_LT(std::strlen(text), static_cast<size_t>(c.maxLen));
    }
}

TEST(Arrangement, AllocateMatchAndFree)
{
    VstSpeakerArrangement* pRecord = nullptr;
    ASSERT_TRUE(AudioEffectX::allocateArrangement(&pRecord, 1));
    EXPECT_EQ(pRecord->numChannels, 1);
    EXPECT_EQ(pRecord->type, 0);
    EXPECT_EQ(pRecord->speakers[7].type, 0);

    // A host record with more speakers than the declared eight.
    constexpr int32_t kChannels = 10;
    const size_t nBytes = kVstSpeakerArrangementHeader + kChannels * sizeof(VstSpeakerProperties);
    std::string storage(nBytes, '\0');
    auto* pHost = reinterpret_cast<VstSpeakerArrangement*>(storage.data());
    pHost->type = kSpeakerArrUserDefined;
    pHost->numChannels = kChannels;
    // Indexes 8 and 9 lie past the declared array, so they are reached through a pointer into the
    // larger storage.
    VstSpeakerProperties* pSpeakers = pHost->speakers;
    std::strcpy(pSpeakers[9].name, "last");
    pSpeakers[9].azimuth = 0.5f;

    // pRecord still holds the one-channel record from above, so this also covers replacing an
    // existing record by a larger one.
    ASSERT_TRUE(AudioEffectX::matchArrangement(&pRecord, pHost));
    EXPECT_EQ(pRecord->type, kSpeakerArrUserDefined);
    EXPECT_EQ(pRecord->numChannels, kChannels);
    VstSpeakerProperties* pCopied = pRecord->speakers;
    EXPECT_STREQ(pCopied[9].name, "last");
    EXPECT_EQ(pCopied[9].azimuth, 0.5f);

    // After the refused match pRecord must still be a record that deallocateArrangement accepts.
    EXPECT_FALSE(AudioEffectX::matchArrangement(&pRecord, nullptr));
    EXPECT_FALSE(AudioEffectX::matchArrangement(nullptr, pHost));
    ASSERT_TRUE(AudioEffectX::deallocateArrangement(&pRecord));
    EXPECT_EQ(pRecord, nullptr);
}

TEST(Arrangement, NegativeChannelCountsBecomeEmptyRecords)
{
    VstSpeakerArrangement bad{};
    bad.numChannels = -5;
    VstSpeakerArrangement* pRecord = nullptr;
    ASSERT_TRUE(AudioEffectX::matchArrangement(&pRecord, &bad));
    EXPECT_EQ(pRecord->numChannels, 0);
    AudioEffectX::deallocateArrangement(&pRecord);
}
