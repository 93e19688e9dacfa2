#pragma once
// A scene object's place: position, rotation and scale relative to its parent, and the ordered
// children. World placement is the chain of local placements up to the root (translate, then
// rotate, then scale, applied from the object outwards). The hierarchy itself lives on the scene
// objects; the transform is the view of it that the engine's code uses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

enum class Space : std::uint8_t { World, Self };

class Transform : public Component {
    SYS_OBJECT(Transform)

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
    // Sys::ArgumentOutOfRangeException("index") outside 0 .. childCount - 1.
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

    Sys::Vector3 localPosition() const noexcept;
    void SetLocalPosition(const Sys::Vector3& value);
    const Sys::Quaternion& localRotation() const noexcept { return _localRotation; }
    void SetLocalRotation(const Sys::Quaternion& value);
    Sys::Vector3 localEulerAngles() const noexcept { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Sys::Vector3& degrees) { SetLocalRotation(Sys::Quaternion::Euler(degrees)); }
    const Sys::Vector3& localScale() const noexcept { return _localScale; }
    void SetLocalScale(const Sys::Vector3& value);

    // ---- world placement ----

    Sys::Vector3 position() const noexcept;
    void SetPosition(const Sys::Vector3& value);
    Sys::Quaternion rotation() const noexcept;
    void SetRotation(const Sys::Quaternion& value);
    Sys::Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
    void SetEulerAngles(const Sys::Vector3& degrees) { SetRotation(Sys::Quaternion::Euler(degrees)); }
    // The product of the scales up the chain (exact without rotations between them).
    Sys::Vector3 lossyScale() const noexcept;
    Sys::Vector3 right() const noexcept { return rotation() * Sys::Vector3::right; }
    Sys::Vector3 up() const noexcept { return rotation() * Sys::Vector3::up; }
    Sys::Vector3 forward() const noexcept { return rotation() * Sys::Vector3::forward; }

    void Translate(const Sys::Vector3& translation, Space relativeTo = Space::Self);
    // Space::Self turns about the local axes, Space::World about the world axes.
    void Rotate(const Sys::Vector3& eulerDegrees, Space relativeTo = Space::Self);

    // ---- conversions ----

    // A local point of this transform in world space, and back.
    Sys::Vector3 TransformPoint(const Sys::Vector3& localPoint) const noexcept;
    Sys::Vector3 InverseTransformPoint(const Sys::Vector3& worldPoint) const noexcept;
    // Directions turn only; vectors also scale.
    Sys::Vector3 TransformDirection(const Sys::Vector3& localDirection) const noexcept;
    Sys::Vector3 InverseTransformDirection(const Sys::Vector3& worldDirection) const noexcept;
    Sys::Vector3 TransformVector(const Sys::Vector3& localVector) const noexcept;
    Sys::Vector3 InverseTransformVector(const Sys::Vector3& worldVector) const noexcept;

protected:
    explicit Transform(bool isRect) noexcept;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    // The stored local position (a rect transform derives x and y from its anchoring).
    const Sys::Vector3& storedLocalPosition() const noexcept { return _localPosition; }
    void SetStoredLocalPosition(const Sys::Vector3& value) noexcept { _localPosition = value; }
    // The rect's local x and y from its anchoring (rect transforms).
    virtual Sys::Vector2 DerivedLocalPosition() const noexcept { return _localPosition; }
    virtual void SetDerivedLocalPosition(const Sys::Vector2& value) noexcept;

private:
    friend class SceneObject;
    friend struct Detail::Hierarchy;

    Sys::Vector3 _localPosition{};
    Sys::Quaternion _localRotation = Sys::Quaternion::identity;
    Sys::Vector3 _localScale = Sys::Vector3::one;
    bool _isRect = false;
};

} // namespace Engine
