/*
 * Holds the text templates that screens share, each a static key whose type fixes the arguments it
 * takes and whose placeholder shows where they go. Single-argument templates write the slot as
 * [value] or [0], and two-argument ones use [0] and [1] by position. StaticKeys pairs these fields
 * with their names, so the two lists must stay in step.
 */
#pragma once
// The shared texts of every screen, named "UI." + field name.

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/StaticKeys.h"

namespace Platform::Localization::UI {

// The fields are inline, so the whole program shares one object per key however many sources
// include this header.
struct GlobalKeys {
    static inline const LKeyPtr Unknown = LKey::FromPlaceholder("Unknown");
    static inline const LKeyWithPtr<std::int32_t> Value = LKeyWith<std::int32_t>::FromPlaceholder("[value]");
    // Same template as Value; the argument type is part of the key's type, so text and whole
    // numbers need separate keys.
    static inline const LKeyWithPtr<std::string> StringValue = LKeyWith<std::string>::FromPlaceholder("[value]");
    static inline const LKeyPtr PercentSign = LKey::FromPlaceholder("%");
    // The template only appends the sign and scales nothing: pass 15 for "15%", not 0.15.
    static inline const LKeyWithPtr<std::int32_t> Percentage = LKeyWith<std::int32_t>::FromPlaceholder("[value]%");
    // The minus belongs to the template, so pass the discount as a positive number; a negative one
    // would show two signs.
    static inline const LKeyWithPtr<float> Discount = LKeyWith<float>::FromPlaceholder("-[value]%");
    static inline const LKeyWithPtr<std::int32_t> Profit = LKeyWith<std::int32_t>::FromPlaceholder("[value] profit");
    static inline const LKeyWithPtr<float> PlusValue = LKeyWith<float>::FromPlaceholder("+[value]");
    // Takes another key as its argument, so the inserted part is itself a localized text.
    static inline const LKeyWithPtr<LKeyPtr> PlusValueLKey = LKeyWith<LKeyPtr>::FromPlaceholder("+[value]");
    static inline const LKeyWithPtr<LKeyPtr> ArrowedValueLKey = LKeyWith<LKeyPtr>::FromPlaceholder("->[value]");
    static inline const LKeyWithPtr<float> MinusValue = LKeyWith<float>::FromPlaceholder("-[value]");
    // The escape is the multiplication sign, not the letter x.
    static inline const LKeyWithPtr<float> xValue = LKeyWith<float>::FromPlaceholder("\u00D7[value]");
    // The whole number comes first: 3 and 1.5 fill the slots on either side of the multiplication
    // sign.
    static inline const LKeyWithPtr<std::int32_t, float> ValueXValueIntFloat =
        LKeyWith<std::int32_t, float>::FromPlaceholder("[0]\u00D7[1]");
    static inline const LKeyWithPtr<std::int32_t, std::int32_t> RelativeInt =
        LKeyWith<std::int32_t, std::int32_t>::FromPlaceholder("[0]/[1]");
    // RelativeInt, this key and RelativeLStr share one template and differ only in argument types.
    static inline const LKeyWithPtr<float, float> Relative = LKeyWith<float, float>::FromPlaceholder("[0]/[1]");
    static inline const LKeyWithPtr<float, LKeyPtr> CountedFloat = LKeyWith<float, LKeyPtr>::FromPlaceholder("[0] [1]");
    static inline const LKeyWithPtr<float, LKeyPtr> PlusCountedFloat =
        LKeyWith<float, LKeyPtr>::FromPlaceholder("+[0] [1]");
    // Puts the asterisks that Highlight uses around the first value only.
    static inline const LKeyWithPtr<float, float> RelativeFirstSelected =
        LKeyWith<float, float>::FromPlaceholder("*[0]*/[1]");
    static inline const LKeyWithPtr<LStringPtr, LStringPtr> RelativeOfStr =
        LKeyWith<LStringPtr, LStringPtr>::FromPlaceholder("[0] of [1]");
    static inline const LKeyWithPtr<LStringPtr, LStringPtr> RelativeLStr =
        LKeyWith<LStringPtr, LStringPtr>::FromPlaceholder("[0]/[1]");
    static inline const LKeyWithPtr<LStringPtr, LStringPtr> ValueBRValue =
        LKeyWith<LStringPtr, LStringPtr>::FromPlaceholder("[0]<br>[1]");
    static inline const LKeyWithPtr<LStringPtr, LStringPtr> CompoundLStr =
        LKeyWith<LStringPtr, LStringPtr>::FromPlaceholder("[0] [1]");
    // Has the same types and template as CompoundLStr but its own key name, so the two can be
    // worded separately.
    static inline const LKeyWithPtr<LStringPtr, LStringPtr> CompoundLStrAlternative =
        LKeyWith<LStringPtr, LStringPtr>::FromPlaceholder("[0] [1]");
    // The mspace tag gives each character the same advance, so a text whose digits keep changing
    // does not shift sideways.
    static inline const LKeyWithPtr<LStringPtr> MspaceDownloaderLStr =
        LKeyWith<LStringPtr>::FromPlaceholder("<mspace=0.56em>[0]</mspace>");
    // The space before the m sets this apart from the minutes template "[0]m" in
    // DurationFormatter.
    static inline const LKeyWithPtr<std::int32_t> Distance = LKeyWith<std::int32_t>::FromPlaceholder("[0] m");
    static inline const LKeyPtr Ok = LKey::FromPlaceholder("Ok");
    static inline const LKeyPtr Exit = LKey::FromPlaceholder("Exit");
    static inline const LKeyPtr Yes = LKey::FromPlaceholder("Yes");
    static inline const LKeyPtr No = LKey::FromPlaceholder("No");
    static inline const LKeyPtr Cancel = LKey::FromPlaceholder("Cancel");
    static inline const LKeyPtr Error = LKey::FromPlaceholder("Error");
    static inline const LKeyPtr Warning = LKey::FromPlaceholder("Warning");
    // The infinity sign, written as an escape so the source stays plain ASCII.
    static inline const LKeyPtr Infinity = LKey::FromPlaceholder("\u221E");
    static inline const LKeyWithPtr<LStringPtr> Highlight = LKeyWith<LStringPtr>::FromPlaceholder("*[0]*");
    static inline const LKeyPtr Back = LKey::FromPlaceholder("Back");
    static inline const LKeyPtr Continue = LKey::FromPlaceholder("Continue");
    static inline const LKeyPtr Support = LKey::FromPlaceholder("Support");
    static inline const LKeyPtr RewardAvailable = LKey::FromPlaceholder("Reward available");
    static inline const LKeyPtr GotIt = LKey::FromPlaceholder("Got it");
    static inline const LKeyWithPtr<LStringPtr> UpperCaseBold =
        LKeyWith<LStringPtr>::FromPlaceholder("<uppercase><b>[value]</b></uppercase>");
    // The signed size is relative: the text is drawn two units smaller than its surroundings.
    static inline const LKeyWithPtr<LStringPtr> SizeMinusTwo =
        LKeyWith<LStringPtr>::FromPlaceholder("<size=-2>[value]</size>");
    static inline const LKeyPtr ToShop = LKey::FromPlaceholder("To Shop");

    static StaticKeyClass StaticKeys();
};

} // namespace Platform::Localization::UI
