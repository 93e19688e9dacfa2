/*
 * Applies one row of a shared style table to the label beside the controller, and registers the
 * types and their fields under fixed names. The table is loaded from the current catalogue on
 * first use and found again through a weak handle for as long as it lives. Each update reads the
 * table afresh.
 */
#include "Platform/UI/Utils/TextStyles.h"

#include <string>

#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Utils {

std::weak_ptr<const TextStyleParams> TextStyleParams::_instance;

const TextStyleParams& TextStyleParams::Instance()
{
    // The reference returned stays valid only while another owner keeps the table, because `live`
    // gives up its share on return. Callers should use it at once and not store it.
    if (auto live = _instance.lock())
        return *live;
    Engine::AssetCatalog* catalog = UI::CatalogScope::TryCurrent();
    // A missing catalogue and a missing asset both end as null here, so one test below covers the
    // two.
    auto loaded = catalog ? catalog->LoadBuiltin<TextStyleParams>(AssetName) : nullptr;
    if (!loaded)
        throw Sys::InvalidOperationException(std::string("No built-in asset '") + AssetName + "' holds the text styles.");
    _instance = loaded;
    // The catalogue keeps the table; the weak handle lets a new catalogue bring its own.
    return *loaded;
}

void TextStyleController::UpdateFont()
{
    Engine::Label* label = GetComponent<Engine::Label>();
    if (!label)
        return;
    const TextStyleParams& params = TextStyleParams::Instance();
    // With 3 styles in the table, 0 to 2 pass, while -1 and 3 throw. An empty table rejects every
    // style.
    if (_style < 0 || static_cast<std::size_t>(_style) >= params.Styles.size())
        throw Sys::ArgumentOutOfRangeException(
            "_style", "The style " + std::to_string(_style) + " is not in the table of " +
                          std::to_string(params.Styles.size()) + " styles.");
    const TextStyleParams::Style& style = params.Styles[static_cast<std::size_t>(_style)];
    label->SetFontSize(style.FontSize);
    // The upper limit equals the style's own size, so a label that fits its text by size can only
    // shrink from there, down to FontSizeMin.
    label->SetFontSizeMax(style.FontSize);
    label->SetFontSizeMin(params.FontSizeMin);
    // The default LineSpacing of -30 gives the factor 1 - 0.3 = 0.7. With _controlLine off the
    // label keeps the spacing it has.
    if (_controlLine)
        label->SetLineSpacing(1.0f + params.LineSpacing / 100.0f);
    // Read, changed and written back as a whole, so the other margins keep the label's own values.
    Engine::TextMargins margins = label->margins();
    margins.bottom = style.BottomMargin;
    label->SetMargins(margins);
}

} // namespace Platform::Utils

// The quoted names are independent of the C++ members: renaming a member leaves the registered
// name as it is.
SYS_DEFINE_TYPE(Platform::Utils::TextStyleParams::Style, "Platform.Utils.TextStyleParams.Style")
{
    using S = Platform::Utils::TextStyleParams::Style;
    t.Module("Platform");
    t.Field("Name", &S::Name);
    t.Field("FontSize", &S::FontSize);
    t.Field("BottomMargin", &S::BottomMargin);
}

SYS_DEFINE_TYPE(Platform::Utils::TextStyleParams, "Platform.Utils.TextStyleParams")
{
    using P = Platform::Utils::TextStyleParams;
    t.Base<Engine::Asset>().Module("Platform");
    t.Field("Styles", &P::Styles);
    t.Field("FontSizeMin", &P::FontSizeMin);
    t.Field("LineSpacing", &P::LineSpacing);
}

SYS_DEFINE_TYPE(Platform::Utils::TextStyleController, "Platform.Utils.TextStyleController")
{
    using C = Platform::Utils::TextStyleController;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_style", &C::_style);
    t.Field("_controlLine", &C::_controlLine);
}
