// VST 2.x preset files: one program (.fxp) or a bank (.fxb), as opaque chunks for plug-ins
// that keep their programs as chunks, else as lists of normalised parameter values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPluginInstance;

// Reads the file at path and loads it into plugin (a program into the current program, a bank
// with its current program). The whole file is checked first: a file for another plug-in, of
// sizes that do not add up, with parameter values outside 0 to 1 (or not numbers), or refused
// by the plug-in changes nothing and throws CHostError.
void loadPreset(CPluginInstance& plugin, const std::string& path);
// The same for a preset file's bytes; path only names the file in messages.
void loadPresetBytes(CPluginInstance& plugin, const std::vector<unsigned char>& bytes,
                     const std::string& path);

// The plug-in's current program (bank = false) or its bank as the bytes of a preset file.
std::vector<unsigned char> savePreset(CPluginInstance& plugin, bool bank);
