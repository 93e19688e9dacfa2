#pragma once
// Forward declarations of the engine layer, for headers that only pass its types around.

#include "Shared/Base/Sys/Math/MathFwd.h"

namespace Engine {

class Object;
template <class T>
class Ref;
class SceneObject;
class Component;
class Transform;
class RectTransform;
class Scene;
class App;
class CloneContext;
class Routine;
class RoutineHandle;
class Tween;
class Sequence;
class Canvas;
class CanvasGroup;
class Camera;
class LayoutGroup;
class ScrollRect;

// The curves are the runtime layer's, shared with the data assets that store them.
using Sys::AnimationCurve;
using Sys::Keyframe;

enum class TimeMode : unsigned char { Scaled, Unscaled };

} // namespace Engine
