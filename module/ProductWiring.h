#pragma once

#include "plugin/UnduloPlugIn.h"

// The product's wiring: which editor the product's effect gets.

// Makes the product editor for an effect (UnduloPlugIn::EditorFactory).
IPluginEditor* makeUnduloEditor(AudioEffectX* effect, COpcodesBasis* store,
                                const EditorResources& resources);
