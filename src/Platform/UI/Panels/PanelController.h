#pragma once
// The component on a panel's root: the panel's layer, slot and ordering ids, its interactivity
// through the root's group component, and its activation stamp (the highest stamp marks the top
// panel).

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/Scene/Component.h"
#include "Platform/UI/Panels/PanelInterfaces.h"

namespace Engine {
class CanvasGroup;
}

namespace Platform::UI {

class PanelController final : public Engine::Component, public IPanelController {
    SYS_OBJECT(PanelController)

public:
    using OnDestroyFunc = std::function<void(PanelController*)>;

    PanelController();

    // The one process-wide counter of modify ids and activation stamps (wrapping).
    static inline std::uint32_t ModifyIdLast = 0;

    void Setup(PanelStack* stack, std::int32_t layer, std::int32_t slot, OnDestroyFunc onDestroy,
               std::weak_ptr<void> stackAlive);

    std::int32_t Slot() const override { return _slot; }
    void SetSlot(std::int32_t slot) override { SetLayerAndSlot(_layer, slot); }
    std::int32_t Layer() const override { return _layer; }
    void SetLayer(std::int32_t layer) override { SetLayerAndSlot(layer, _slot); }
    void SetLayerAndSlot(std::int32_t layer, std::int32_t slot) override;
    bool IsInteractable() const override { return _interactable; }
    void SetInteractable(bool value) override;
    bool BlockRaycasts() const override { return _blockRaycasts; }
    void SetBlockRaycasts(bool value) override;
    void RefreshFlags();
    void Destroy() override;
    bool IsActive() const override;
    void SetActive(bool value) override;
    PanelStack* Stack() const override;
    std::uint32_t ActivationCounter() const override { return _activationCounter; }
    void SetActivationCounter(std::uint32_t value) override { _activationCounter = value; }
    std::uint32_t ModifyId() const noexcept { return _modifyId; }

    // Setting of the root template.
    std::weak_ptr<Engine::CanvasGroup> Group;

protected:
    void Awake() override;

private:
    std::int32_t _layer = 0;
    std::int32_t _slot = 0;
    OnDestroyFunc _onDestroyFunc;
    PanelStack* _stack = nullptr;
    std::weak_ptr<void> _stackAlive;
    std::uint32_t _modifyId = 0;
    bool _interactable = true;
    bool _blockRaycasts = true;
    std::uint32_t _activationCounter = 0;
};

} // namespace Platform::UI
