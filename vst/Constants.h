// Numbers of the VST 2.x binary interface: four-character codes, versions, text sizes,
// plug-in categories.
#pragma once

#include <cstdint>

// A four-character code: the first character in the most significant byte.
constexpr int32_t fourCharCode(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kEffectMagic = fourCharCode('V', 's', 't', 'P');
constexpr int32_t kEffectIdentify = fourCharCode('N', 'v', 'E', 'f');
// The mouse-wheel convention of effVendorSpecific: index 'stCA', value 'Whee', opt = distance.
constexpr int32_t kVendorWheelIndex = fourCharCode('s', 't', 'C', 'A');
constexpr int32_t kVendorWheelValue = fourCharCode('W', 'h', 'e', 'e');

constexpr int32_t kVstVersion = 2400;

// Text sizes of the host's buffers, in bytes including the terminating NUL.
constexpr int32_t kVstMaxParamStrLen = 8;
constexpr int32_t kVstMaxProgNameLen = 24;
constexpr int32_t kVstMaxEffectNameLen = 32;
constexpr int32_t kVstMaxVendorStrLen = 64;
constexpr int32_t kVstMaxProductStrLen = 64;

enum VstPlugCategory : int32_t
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};
