#pragma once
// The engine's curves are the runtime layer's: one type for the tweens that ease along a curve and
// for the data assets that store one (Shared/Base/Sys/Math/AnimationCurve.h).

#include "Shared/Base/Sys/Math/AnimationCurve.h"

namespace Engine {

using Sys::AnimationCurve;
using Sys::Keyframe;

} // namespace Engine
