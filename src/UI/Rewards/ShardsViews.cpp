/*
 * Writes a rarity and its amount as one coloured label line, and does nothing without a label.
 */
#include "UI/Rewards/ShardsViews.h"

#include <string>

#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

void ShardsRarityDecorator::Setup(const Platform::Localization::LKeyPtr& rarity, std::int32_t amount,
                                  const Sys::Color& color)
{
    Engine::Label* label = _label.get();
    if (!label)
        return;
    // A null rarity leaves just the amount: 5 gives " x5" with its leading space.
    label->SetText((rarity ? rarity->ToString() : std::string()) + " x" + std::to_string(amount));
    label->SetColor(color);
}

} // namespace UI

SYS_DEFINE_TYPE(UI::ShardsRarityDecorator, "UI.ShardsRarityDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
