/*
 * Registers the runtime type records of the preview components: a common base over
 * Engine::Component and three kinds derived from it. The derived records list their plain flags
 * and numbers by name; the object references (Data, Card, entities, player_) are not registered.
 */
#include "UI/Items/ContentEditors.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"

SYS_DEFINE_TYPE(UI::ContentEditor, "UI.ContentEditor")
{
    t.Base<Engine::Component>().Module("UI");
}

SYS_DEFINE_TYPE(UI::CardEditor, "UI.CardEditor")
{
    using E = UI::CardEditor;
    t.Base<UI::ContentEditor>().Module("UI");
    t.Field("IsActive", &E::IsActive);
    t.Field("IsCostModified", &E::IsCostModified);
    t.Field("Upgrade", &E::Upgrade);
}

SYS_DEFINE_TYPE(UI::PotionEditor, "UI.PotionEditor")
{
    t.Base<UI::ContentEditor>().Module("UI");
    t.Field("Upgrade", &UI::PotionEditor::Upgrade);
}

SYS_DEFINE_TYPE(UI::RelicEditor, "UI.RelicEditor")
{
    using E = UI::RelicEditor;
    t.Base<UI::ContentEditor>().Module("UI");
    t.Field("Value", &E::Value);
    t.Field("Upgrade", &E::Upgrade);
}
