#pragma once
// The common panel context of the game's scenes, as the panel bases know it: a panel context that
// also names its panel stack. The scene shells extend it with the services their panels read.

#include <memory>

#include "Platform/UI/Panels/PanelInterfaces.h"

namespace UI {

class EntitiesDatabase;

class BasePanelContext : public Platform::UI::IPanelContext {
public:
    virtual Platform::UI::PanelStack* Stack() const = 0;
    // The common entities database of the item views; none where the scene has none.
    virtual std::shared_ptr<const EntitiesDatabase> Entities() const { return nullptr; }
};

} // namespace UI
