#pragma once

#include <cstdint>

// One control of the editor window as the description declares it. Plain data, copied whole;
// texts are NUL-terminated. A rectangle with missing numbers, drawMode and alpha default to 0.
struct ControlDescription
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t index = -1;          // position when read; the editor's tag
    std::int32_t parameter = -1;      // index of the bound parameter, -1 when unbound
    std::int32_t background = -1;     // resource id of the background bitmap
    std::int32_t handle = -1;         // resource id of the handle bitmap
    std::int32_t handleOver = -1;     // resource id, read by nothing
    std::int32_t backgroundOver = -1; // resource id, read by nothing
    std::int32_t groupValue = -1;     // value the control stands for within its group
    std::int32_t fontSize = -1;
    std::int32_t container = -1; // container that holds the control, -1 for the window
    std::int32_t drawMode = 0;
    std::int32_t toolTipWidth = 0; // estimated tooltip box in pixels
    std::int32_t toolTipHeight = 0;
    float alpha = 0.0f;
    float base = 2.0f; // base of logarithmic knobs
    char group[64] = {};
    char name[64] = {}; // key of the control
    char type[64] = {}; // element name: the control type
    char style[64] = {};
    char buttonText[64] = {};
    char toolTip[255] = {}; // tooltip text after the escapes
    char fgColor[32] = {};
    char bgColor[32] = {};
    std::uint8_t normalized = 0; // set by the editor in its own copy
    std::uint8_t polled = 0;     // set by the editor in its own copy
    std::uint8_t hasToolTip = 0;
};
