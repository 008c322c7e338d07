// How the channels of a file meet a plug-in's inputs and outputs. One instance takes as many
// channels as it has main inputs: a stereo plug-in on a stereo file is one stereo instance, a
// mono plug-in on a stereo file one instance per channel. Inputs beyond the outputs are side
// chains (a 2-in/1-out or 4-in/2-out compressor): they get silence. When one instance takes
// the whole file, the output has all of its outputs (a 1-in/2-out plug-in on a mono file
// writes stereo, and a mono file reaches every main input of a stereo plug-in); with several
// instances each gives back as many channels as it took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ChannelPlan
{
    struct Group
    {
        int firstChannel; // of the input file
        int channels;
        int firstOutput; // of the output file
        int outputs;
        bool spreadsMono; // the one channel goes to every main input
    };

    int inputs = 1;     // of each instance
    int mainInputs = 1; // the channels each instance takes
    int outputs = 1;    // of each instance
    int outputChannels = 0;
    std::vector<Group> groups; // one per instance

    static ChannelPlan make(int32_t pluginInputs, int32_t pluginOutputs, int fileChannels);
    // "2 instances, 2 channels out" for a file of fileChannels.
    static std::string describe(int32_t pluginInputs, int32_t pluginOutputs, int fileChannels);
};
