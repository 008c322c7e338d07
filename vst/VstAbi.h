// The whole VST 2.x binary interface in one include.
#pragma once

#include "vst/AEffect.h"
#include "vst/Constants.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"
#include "vst/VstKeyCode.h"
#include "vst/VstSpeakerArrangement.h"
