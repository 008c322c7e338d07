/*
 * Splits a file's channels into groups of the plug-in's main input count, one instance per group,
 * and numbers the output channels consecutively across the groups.
 */
#include "host/CChannelPlan.h"

#include "host/Names.h"

#include <algorithm>

ChannelPlan ChannelPlan::make(int32_t pluginInputs, int32_t pluginOutputs, int fileChannels)
{
    ChannelPlan plan;
    // At least 1, since the main input count is divided by below.
    plan.inputs = std::max<int32_t>(pluginInputs, 1);
    plan.outputs = std::max<int32_t>(pluginOutputs, 1);
    plan.mainInputs = std::min(plan.inputs, plan.outputs);
    // Rounds up: 5 channels over 2 main inputs make 3 groups, the last with 1 channel.
    const int nGroups = (fileChannels + plan.mainInputs - 1) / plan.mainInputs;
    for (int g = 0; g < nGroups; ++g)
    {
        Group group;
        group.firstChannel = g * plan.mainInputs;
        group.channels = std::min(plan.mainInputs, fileChannels - group.firstChannel);
        group.firstOutput = plan.outputChannels;
        // A 1-in/2-out plug-in on a stereo file makes two groups of min(2, 1) = 1 output each.
        group.outputs = nGroups == 1 ? plan.outputs : std::min(plan.outputs, group.channels);
        group.spreadsMono = nGroups == 1 && group.channels == 1 && plan.mainInputs > 1;
        plan.outputChannels += group.outputs;
        plan.groups.push_back(group);
    }
    return plan;
}

std::string ChannelPlan::describe(int32_t pluginInputs, int32_t pluginOutputs, int fileChannels)
{
    const ChannelPlan plan = make(pluginInputs, pluginOutputs, fileChannels);
    const size_t nInstances = plan.groups.size();
    return counted(static_cast<long long>(nInstances), "instance") + ", " +
           counted(plan.outputChannels, "channel") + " out";
}
