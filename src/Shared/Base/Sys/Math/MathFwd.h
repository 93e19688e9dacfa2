#pragma once
// Forward declarations of the engine math value types, for headers that only pass them around.

namespace Sys {

struct Vector2;
struct Vector3;
struct Vector4;
struct Vector2Int;
struct Vector3Int;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Keyframe;
class AnimationCurve;

} // namespace Sys
