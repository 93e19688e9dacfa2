#pragma once
// Text styles: one of a fixed set of sizes from the shared style table, given to a label each
// time its view is enabled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Scene/Component.h"

namespace Platform::Utils {

class TextStyleParams final : public Engine::Asset {
    SYS_OBJECT(TextStyleParams)

public:
    // The name of the built-in asset that holds the table.
    static constexpr const char* AssetName = "TextStyleParams";

    struct Style {
        SYS_TYPE(Style)
        std::string Name;
        float FontSize = 0.0f;
        float BottomMargin = 0.0f;
    };

    TextStyleParams() = default;

    // The table of the current catalogue's built-in resources, kept while the catalogue holds
    // it. InvalidOperationException naming the asset when there is no catalogue or no table.
    static const TextStyleParams& Instance();

    std::vector<Style> Styles;
    float FontSizeMin = 8.0f;
    // Extra room between lines in hundredths of the font size (negative draws them closer); the
    // label takes it as the factor 1 + LineSpacing / 100.
    float LineSpacing = -30.0f;

private:
    static std::weak_ptr<const TextStyleParams> _instance;
};

class TextStyleController final : public Engine::Component {
    SYS_OBJECT(TextStyleController)

public:
    TextStyleController() { SkipPerFrameCallbacks(); }

    // Without a label on the object nothing happens; a style outside the table is an
    // ArgumentOutOfRangeException naming `_style`.
    void UpdateFont();

    std::int32_t _style = 0;
    bool _controlLine = true;

protected:
    void OnEnable() override { UpdateFont(); }
};

} // namespace Platform::Utils
