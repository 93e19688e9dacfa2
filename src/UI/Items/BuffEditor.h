#pragma once
// The buff preview content designers use while they author buffs: it rebuilds a buff icon of the
// battle screen from its configured buff, enlarged. The icon itself belongs to the battle screen;
// BuffDecorator is what the preview needs of it.

#include <cstdint>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class SceneObject;
}
namespace Raid {
class BattleBuff;
}
namespace Raid::Resources {
class Buff;
}

namespace UI {

// The raid panel and template table; defined by the raid client, passed through here.
class PanelsDatabase;

// The battle screen's buff icon.
class BuffDecorator : public Engine::Component {
    SYS_OBJECT(BuffDecorator)

public:
    // Loads and shows the icon, value and tooltip; without a battle buff the data alone. Fails
    // when the icon cannot be shown.
    virtual Sys::Task<> Setup(std::shared_ptr<const PanelsDatabase> database,
                              std::shared_ptr<Raid::Resources::Buff> data, std::shared_ptr<Raid::BattleBuff> battleBuff) = 0;
    // With effects a change shakes the value.
    virtual void Refresh(std::int32_t value, bool showEffects) = 0;

protected:
    BuffDecorator() = default;
};

class BuffEditor final : public Engine::Component {
    SYS_OBJECT(BuffEditor)

public:
    BuffEditor() { SkipPerFrameCallbacks(); }

    // Destroys every child at once.
    void Cleanup();
    // Fire-and-forget: Cleanup, then a new icon.
    void Refresh();
    // The icon template under this preview at five times its size, set up from Data and showing
    // Count. A failed set-up fails the task and keeps what was built last.
    Sys::Task<> CreateNew();

    std::shared_ptr<const PanelsDatabase> panelsDatabase;
    // The buff icon template.
    std::shared_ptr<const Engine::SceneObject> Buff;
    std::shared_ptr<Raid::Resources::Buff> Data;
    std::int32_t Count = 0;

    // What the preview built last.
    const std::shared_ptr<Raid::Resources::Buff>& DataPrev() const noexcept { return dataPrev_; }

protected:
    void Start() override;

private:
    static Sys::Task<> Build(Engine::Ref<BuffEditor> self);

    std::shared_ptr<Raid::Resources::Buff> dataPrev_;
};

} // namespace UI
