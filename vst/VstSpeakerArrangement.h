// Speaker records that hosts pass with effSetSpeakerArrangement.
#pragma once

#include <cstddef>
#include <cstdint>

enum VstSpeakerArrangementType : int32_t
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

static_assert(sizeof(VstSpeakerProperties) == 112);

// The declared array holds 8 speakers; hosts may pass records with more, so a record of n
// channels occupies kVstSpeakerArrangementHeader + n * sizeof(VstSpeakerProperties) bytes.
struct VstSpeakerArrangement
{
    int32_t type;
    int32_t numChannels;
    VstSpeakerProperties speakers[8];
};

constexpr size_t kVstSpeakerArrangementHeader = offsetof(VstSpeakerArrangement, speakers);
