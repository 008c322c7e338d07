/*
 * Ties the plug-in to its concrete editor class, allocating one per call.
 */
#include "module/ProductWiring.h"

#include "editor/UnduloEditor.h"

IPluginEditor* makeUnduloEditor(AudioEffectX* effect, COpcodesBasis* store,
                                const EditorResources& resources)
{
    return new UnduloEditor(effect, store, &resources);
}
