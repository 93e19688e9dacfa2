#pragma once
// The engine's math value types in the type system: the binary encoding gives them codes of their
// own, the type registry lists them as builtins, and fields of these types are replicated.
// Include this header wherever TypeOf of one of them is used.
//
// Their names are fixed here once: a list of lists of vectors carries the vector's type id, which
// is the CRC-32 of the name.
//
// Colours and rectangles are described here too, for the engine's templates and widget settings,
// and the animation curve with its keys, which data assets store; the binary encoding has no codes
// of its own for them.

#include "Shared/Base/Sys/Math/AnimationCurve.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Rect.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Math/VectorInt.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Sys {

namespace Detail {
inline void DescribeVector2(TypeBuilder<Vector2>& t)
{
    t.Module("Engine");
    t.Field("x", &Vector2::x);
    t.Field("y", &Vector2::y);
}
inline void DescribeVector3(TypeBuilder<Vector3>& t)
{
    t.Module("Engine");
    t.Field("x", &Vector3::x);
    t.Field("y", &Vector3::y);
    t.Field("z", &Vector3::z);
}
inline void DescribeVector4(TypeBuilder<Vector4>& t)
{
    t.Module("Engine");
    t.Field("x", &Vector4::x);
    t.Field("y", &Vector4::y);
    t.Field("z", &Vector4::z);
    t.Field("w", &Vector4::w);
}
inline void DescribeQuaternion(TypeBuilder<Quaternion>& t)
{
    t.Module("Engine");
    t.Field("x", &Quaternion::x);
    t.Field("y", &Quaternion::y);
    t.Field("z", &Quaternion::z);
    t.Field("w", &Quaternion::w);
}
inline void DescribeVector2Int(TypeBuilder<Vector2Int>& t)
{
    t.Module("Engine");
    t.Field("x", &Vector2Int::x);
    t.Field("y", &Vector2Int::y);
}
inline void DescribeColor(TypeBuilder<Color>& t)
{
    t.Module("Engine");
    t.Field("r", &Color::r);
    t.Field("g", &Color::g);
    t.Field("b", &Color::b);
    t.Field("a", &Color::a);
}
inline void DescribeColor32(TypeBuilder<Color32>& t)
{
    t.Module("Engine");
    t.Field("r", &Color32::r);
    t.Field("g", &Color32::g);
    t.Field("b", &Color32::b);
    t.Field("a", &Color32::a);
}
inline void DescribeRect(TypeBuilder<Rect>& t)
{
    t.Module("Engine");
    t.Field("x", &Rect::x);
    t.Field("y", &Rect::y);
    t.Field("width", &Rect::width);
    t.Field("height", &Rect::height);
}
inline void DescribeKeyframe(TypeBuilder<Keyframe>& t)
{
    t.Module("Engine").Serializable();
    t.Field("time", &Keyframe::time);
    t.Field("value", &Keyframe::value);
    t.Field("inTangent", &Keyframe::inTangent);
    t.Field("outTangent", &Keyframe::outTangent);
}
inline void DescribeAnimationCurve(TypeBuilder<AnimationCurve>& t)
{
    t.Module("Engine").Serializable();
    t.Field("keys", &AnimationCurve::keys);
}
} // namespace Detail

inline const TypeInfo& SysTypeOf(TypeTag<Vector2>)
{
    return Detail::Registration<Vector2>::Info("Engine.Vector2", &Detail::DescribeVector2);
}
inline const TypeInfo& SysTypeOf(TypeTag<Vector3>)
{
    return Detail::Registration<Vector3>::Info("Engine.Vector3", &Detail::DescribeVector3);
}
inline const TypeInfo& SysTypeOf(TypeTag<Vector4>)
{
    return Detail::Registration<Vector4>::Info("Engine.Vector4", &Detail::DescribeVector4);
}
inline const TypeInfo& SysTypeOf(TypeTag<Quaternion>)
{
    return Detail::Registration<Quaternion>::Info("Engine.Quaternion", &Detail::DescribeQuaternion);
}
inline const TypeInfo& SysTypeOf(TypeTag<Vector2Int>)
{
    return Detail::Registration<Vector2Int>::Info("Engine.Vector2Int", &Detail::DescribeVector2Int);
}
inline const TypeInfo& SysTypeOf(TypeTag<Color>)
{
    return Detail::Registration<Color>::Info("Engine.Color", &Detail::DescribeColor);
}
inline const TypeInfo& SysTypeOf(TypeTag<Color32>)
{
    return Detail::Registration<Color32>::Info("Engine.Color32", &Detail::DescribeColor32);
}
inline const TypeInfo& SysTypeOf(TypeTag<Rect>)
{
    return Detail::Registration<Rect>::Info("Engine.Rect", &Detail::DescribeRect);
}
inline const TypeInfo& SysTypeOf(TypeTag<Keyframe>)
{
    return Detail::Registration<Keyframe>::Info("Engine.Keyframe", &Detail::DescribeKeyframe);
}
inline const TypeInfo& SysTypeOf(TypeTag<AnimationCurve>)
{
    return Detail::Registration<AnimationCurve>::Info("Engine.AnimationCurve", &Detail::DescribeAnimationCurve);
}

} // namespace Sys
