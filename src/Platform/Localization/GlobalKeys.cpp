/*
 * Lists the shared UI keys by name in one table, so they can be walked without knowing each key's
 * argument types.
 */
#include "Platform/Localization/GlobalKeys.h"

namespace Platform::Localization::UI {

// Builds a new table on each call. The entries are raw pointers owned by the static shared
// pointers in GlobalKeys, so a holder of the table must not delete them.
StaticKeyClass GlobalKeys::StaticKeys()
{
    // Here "UI" is also given as the optional name, the prefix that the keys carry;
    // DurationFormatter passes none in that place.
    StaticKeyClass type{"UI", "", "GlobalKeys", std::string("UI"), false, {}};
    // The names are typed by hand and nothing ties them to the fields at compile time. A key added
    // or renamed in the header needs the same change in this list.
    type.Fields = {
        {"Unknown", Unknown.get()},
        {"Value", Value.get()},
        {"StringValue", StringValue.get()},
        {"PercentSign", PercentSign.get()},
        {"Percentage", Percentage.get()},
        {"Discount", Discount.get()},
        {"Profit", Profit.get()},
        {"PlusValue", PlusValue.get()},
        {"PlusValueLKey", PlusValueLKey.get()},
        {"ArrowedValueLKey", ArrowedValueLKey.get()},
        {"MinusValue", MinusValue.get()},
        {"xValue", xValue.get()},
        {"ValueXValueIntFloat", ValueXValueIntFloat.get()},
        {"RelativeInt", RelativeInt.get()},
        {"Relative", Relative.get()},
        {"CountedFloat", CountedFloat.get()},
        {"PlusCountedFloat", PlusCountedFloat.get()},
        {"RelativeFirstSelected", RelativeFirstSelected.get()},
        {"RelativeOfStr", RelativeOfStr.get()},
        {"RelativeLStr", RelativeLStr.get()},
        {"ValueBRValue", ValueBRValue.get()},
        {"CompoundLStr", CompoundLStr.get()},
        {"CompoundLStrAlternative", CompoundLStrAlternative.get()},
        {"MspaceDownloaderLStr", MspaceDownloaderLStr.get()},
        {"Distance", Distance.get()},
        {"Ok", Ok.get()},
        {"Exit", Exit.get()},
        {"Yes", Yes.get()},
        {"No", No.get()},
        {"Cancel", Cancel.get()},
        {"Error", Error.get()},
        {"Warning", Warning.get()},
        {"Infinity", Infinity.get()},
        {"Highlight", Highlight.get()},
        {"Back", Back.get()},
        {"Continue", Continue.get()},
        {"Support", Support.get()},
        {"RewardAvailable", RewardAvailable.get()},
        {"GotIt", GotIt.get()},
        {"UpperCaseBold", UpperCaseBold.get()},
        {"SizeMinusTwo", SizeMinusTwo.get()},
        {"ToShop", ToShop.get()},
    };
    return type;
}

} // namespace Platform::Localization::UI
