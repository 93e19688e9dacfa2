#pragma once
// A scene object's place: position, rotation and scale relative to its parent, and the ordered
// children. World placement is the chain of local placements up to the root (translate, then
// rotate, then scale, applied from the object outwards). The hierarchy itself lives on the scene
// objects; the transform is the view of it that the engine's code uses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Rt/Math/Quaternion.h"
#include "Shared/Base/Rt/Math/Vector.h"

namespace Engine {

enum class Space : std::uint8_t { World, Self };

class Transform : public Component {
    RT_OBJECT(Transform)

public:
    Transform() noexcept;
    ~Transform() override;

    bool isRect() const noexcept { return _isRect; }

    // ---- hierarchy ----

    Transform* parent() const noexcept;
    // Moves the object under `parent` (null: a root of its scene; a template object's root goes
    // to the active scene), as the last child. With worldPositionStays the world position,
    // rotation and scale stay (the local ones change), otherwise the local ones stay. A parent
    // that is the object itself or below it is refused (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root() const noexcept;
    std::size_t childCount() const noexcept;
    // Rt::ArgumentOutOfRangeException("index") outside 0 .. childCount - 1.
    Transform& GetChild(std::size_t index) const;
    // A direct child by name, or a path of names separated by "/" ("Body/Intent"); null when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const noexcept;
    // Among the parent's children (or the scene's roots).
    std::size_t GetSiblingIndex() const noexcept;
    // Clamped to the sibling range.
    void SetSiblingIndex(std::ptrdiff_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(PTRDIFF_MAX); }

    // ---- local placement ----

    Rt::Vector3 localPosition() const noexcept;
    void SetLocalPosition(const Rt::Vector3& value);
    const Rt::Quaternion& localRotation() const noexcept { return _localRotation; }
    void SetLocalRotation(const Rt::Quaternion& value);
    Rt::Vector3 localEulerAngles() const noexcept { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Rt::Vector3& degrees) { SetLocalRotation(Rt::Quaternion::Euler(degrees)); }
    const Rt::Vector3& localScale() const noexcept { return _localScale; }
    void SetLocalScale(const Rt::Vector3& value);

    // ---- world placement ----

    Rt::Vector3 position() const noexcept;
    void SetPosition(const Rt::Vector3& value);
    Rt::Quaternion rotation() const noexcept;
    void SetRotation(const Rt::Quaternion& value);
    Rt::Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
    void SetEulerAngles(const Rt::Vector3& degrees) { SetRotation(Rt::Quaternion::Euler(degrees)); }
    // The product of the scales up the chain (exact without rotations between them).
    Rt::Vector3 lossyScale() const noexcept;
    Rt::Vector3 right() const noexcept { return rotation() * Rt::Vector3::right; }
    Rt::Vector3 up() const noexcept { return rotation() * Rt::Vector3::up; }
    Rt::Vector3 forward() const noexcept { return rotation() * Rt::Vector3::forward; }

    void Translate(const Rt::Vector3& translation, Space relativeTo = Space::Self);
    // Space::Self turns about the local axes, Space::World about the world axes.
    void Rotate(const Rt::Vector3& eulerDegrees, Space relativeTo = Space::Self);

    // ---- conversions ----

    // A local point of this transform in world space, and back.
    Rt::Vector3 TransformPoint(const Rt::Vector3& localPoint) const noexcept;
    Rt::Vector3 InverseTransformPoint(const Rt::Vector3& worldPoint) const noexcept;
    // Directions turn only; vectors also scale.
    Rt::Vector3 TransformDirection(const Rt::Vector3& localDirection) const noexcept;
    Rt::Vector3 InverseTransformDirection(const Rt::Vector3& worldDirection) const noexcept;
    Rt::Vector3 TransformVector(const Rt::Vector3& localVector) const noexcept;
    Rt::Vector3 InverseTransformVector(const Rt::Vector3& worldVector) const noexcept;

protected:
    explicit Transform(bool isRect) noexcept;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    // The stored local position (a rect transform derives x and y from its anchoring).
    const Rt::Vector3& storedLocalPosition() const noexcept { return _localPosition; }
    void SetStoredLocalPosition(const Rt::Vector3& value) noexcept { _localPosition = value; }
    // The rect's local x and y from its anchoring (rect transforms).
    virtual Rt::Vector2 DerivedLocalPosition() const noexcept { return _localPosition; }
    virtual void SetDerivedLocalPosition(const Rt::Vector2& value) noexcept;

private:
    friend class SceneObject;
    friend struct Detail::Hierarchy;

    Rt::Vector3 _localPosition{};
    Rt::Quaternion _localRotation = Rt::Quaternion::identity;
    Rt::Vector3 _localScale = Rt::Vector3::one;
    bool _isRect = false;
};

} // namespace Engine
