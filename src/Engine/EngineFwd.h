#pragma once
// Forward declarations of the engine layer, for headers that only pass its types around.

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
class AnimationCurve;
struct Keyframe;
class Canvas;
class CanvasGroup;
class Camera;
class LayoutGroup;
class ScrollRect;

enum class TimeMode : unsigned char { Scaled, Unscaled };

} // namespace Engine
