/*
 * Opens a panel on the caller's panel stack and plays one dialog of a village character in it.
 * ShowDialog finds the stack and the raid context, Open creates the panel and calls Setup, and
 * Choose picks a dialog, has the context record it and only then shows its first line. From there
 * taps on the bubble drive OnNext until no line is left. Nobody waits for these tasks, so they
 * hold the panel by Ref and test it after a wait. Choose and OnNext share the position in
 * _dialogIndex and _textIndex.
 */
#include "Common/Client/UI/DialogPanel.h"

#include <limits>
#include <utility>

#include "Common/Logic/Rewards/VillageData.h"
#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Panels/PanelInterfaces.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Utils/UI/OutlinedTooltip.h"

namespace Common::Client::UI {

using Platform::Localization::LKeyPtr;

void DialogPanel::ShowDialog(std::shared_ptr<Common::Resources::VillageCharacter> character,
                             std::shared_ptr<Raid::Player> player, Platform::UI::IPanelController* controller)
{
    // Without a controller, a stack or a raid context on that stack, the request is dropped and no
    // panel opens.
    Platform::UI::PanelStack* stack = controller ? controller->Stack() : nullptr;
    const IDialogRaidContext* context = stack ? stack->Context<IDialogRaidContext>() : nullptr;
    if (!context)
        return;
    Core::TaskExtensions::FireAndForget(
        Open(std::move(character), std::move(player), stack, context->DialogPanelTemplate()));
}

Sys::Task<> DialogPanel::Open(std::shared_ptr<Common::Resources::VillageCharacter> character,
                              std::shared_ptr<Raid::Player> player, Platform::UI::PanelStack* stack,
                              std::shared_ptr<const Engine::SceneObject> prefab)
{
    Sys::Task<Engine::Ref<DialogPanel>> creation = stack->CreatePanelFromPrefab<DialogPanel>(std::move(prefab), Layer, Slot);
    Engine::Ref<DialogPanel> panel = co_await creation;
    if (panel)
        panel->Setup(std::move(character), std::move(player));
}

void DialogPanel::Setup(std::shared_ptr<Common::Resources::VillageCharacter> character,
                        std::shared_ptr<Raid::Player> player)
{
    Core::TaskExtensions::FireAndForget(Choose(Engine::Ref<DialogPanel>(this), std::move(character), std::move(player)));
}

// Static, with the panel passed as a Ref, because the panel can be destroyed while the task waits;
// a plain this pointer would not show that.
Sys::Task<> DialogPanel::Choose(Engine::Ref<DialogPanel> self,
                                std::shared_ptr<Common::Resources::VillageCharacter> character,
                                std::shared_ptr<Raid::Player> player)
{
    // The tap is hooked before the early exits below, so a panel left without a character still
    // reacts: OnNext finds no visual and closes it.
    if (Utils::UI::OutlinedTooltip* bubble = Engine::Live(self->Tooltip)) {
        bubble->Setup(std::numeric_limits<float>::lowest());
        bubble->OnClick.AddListener([self] {
            if (self)
                self->OnNext();
        });
    }
    if (!character || !player)
        co_return;
    // Points into the player's data, so it is used only before the wait further down; it stays
    // null when no entry matches.
    const Raid::VillageCharacterInfo* info = nullptr;
    for (const auto& entry : player->Data().VillageCharacters) {
        if (entry && entry->Character == character) {
            info = entry.get();
            break;
        }
    }
    auto visual = std::dynamic_pointer_cast<const VillageCharacterUiData>(
        Platform::Localization::Items::RaidVisualExtensions::Find(character->Asset.get()));
    // Without a look there is nothing to show; the close button still closes the panel.
    if (!visual)
        co_return;
    DialogPanel& view = *self;
    view._visual = visual;
    if (Engine::Image* image = Engine::Live(view.CharacterImage)) {
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        // A missing catalog or an empty sprite name clears the picture instead of leaving the
        // template's one.
        image->SetSprite(catalog && !visual->BigSprite.empty() ? catalog->LoadBuiltin<Engine::Sprite>(visual->BigSprite)
                                                                : nullptr);
    }
    if (Engine::CanvasGroup* group = Engine::Live(view._canvasGroup)) {
        // Alpha drops to 0 first, so the half-second fade to 1 starts from an invisible panel.
        group->SetAlpha(0.0f);
        view._fade = Engine::Tweens::Fade(*group, 1.0f, 0.5f);
        view._fade->SetEase(Engine::Ease::OutSine);
        view._fade->SetLink(view);
    }
    // A character the player's creation data does not list has no dialogs to tell.
    const Sys::Vector2Int range = info ? info->AvailableDialogsRange : Sys::Vector2Int(-1, -1);
    // The pair (-1, -1) marks a character with no dialogs; the default line is then shown and
    // nothing is recorded.
    if (range.x == -1 && range.y == -1) {
        view.ShowText(visual->DefaultDialog);
        co_return;
    }
    // The upper end of the range is inclusive. With a range of 3 to 5, no record starts dialog 3,
    // a record of 4 gives 5, and a record of 5 leads to the default line.
    std::int32_t index = range.x;
    const auto& stats = player->Stats();
    if (const std::int32_t* last = stats ? stats->Value().LastShowedDialogs.Find(character) : nullptr) {
        if (*last >= range.y) {
            view.ShowText(visual->DefaultDialog);
            co_return;
        }
        index = *last + 1;
    }
    view._dialogIndex = index;
    view._textIndex = 0;
    // The first line is looked up before the dialog is recorded, so a dialog without text is not
    // marked as told.
    const LKeyPtr first = visual->GetText(index, 0);
    if (!first) {
        view.ShowText(visual->DefaultDialog);
        co_return;
    }
    const Platform::UI::IPanelController* controller = view.Controller();
    IDialogRaidContext* context = controller ? controller->Context<IDialogRaidContext>() : nullptr;
    if (!context) {
        view.CloseHandler();
        co_return;
    }
    Sys::Task<bool> recorded = context->ShowDialog(character, index);
    const bool ran = co_await recorded;
    // From here on only self may be used: view is a plain reference and dangles if the panel was
    // destroyed during the wait.
    if (!self)
        co_return;
    if (ran)
        self->ShowText(first);
    else
        self->CloseHandler();
}

void DialogPanel::ShowText(const LKeyPtr& text)
{
    Utils::UI::OutlinedTooltip* bubble = Engine::Live(Tooltip);
    if (!bubble)
        return;
    bubble->SetPosition(transform(), DialogOffset, false);
    bubble->SetText(text);
    // A missing name becomes an empty key, so the character bubble is not handed a null one.
    const LKeyPtr name = _visual && _visual->Name ? _visual->Name : std::make_shared<Platform::Localization::LKey>();
    if (auto* character = dynamic_cast<Utils::UI::ICharacterBubble*>(bubble))
        character->Show(Engine::Live(_btnClose), name, true, nullptr);
    else
        bubble->Show(Engine::Live(_btnClose));
    bubble->SetRestartTime(5.0f);
}

void DialogPanel::OnNext()
{
    ++_textIndex;
    const LKeyPtr next = _visual ? _visual->GetText(_dialogIndex, _textIndex) : nullptr;
    if (next)
        ShowText(next);
    else
        CloseHandler();
}

void DialogPanel::OnDestroy()
{
    // The fade is stopped before the base class tears down, so it does not go on changing the
    // alpha of a panel being destroyed.
    if (_fade)
        _fade->Kill(false);
    _fade.reset();
    CloseablePanel::OnDestroy();
}

} // namespace Common::Client::UI

// _btnClose, which ShowText passes to the bubble, is not registered here because it is inherited.
SYS_DEFINE_TYPE(Common::Client::UI::DialogPanel, "Common.Client.UI.DialogPanel")
{
    using D = Common::Client::UI::DialogPanel;
    t.Base<::UI::CloseablePanel>().Module("Common");
    t.Field("CharacterImage", &D::CharacterImage);
    t.Field("Tooltip", &D::Tooltip);
    t.Field("DialogOffset", &D::DialogOffset);
    t.Field("_canvasGroup", &D::_canvasGroup);
}
