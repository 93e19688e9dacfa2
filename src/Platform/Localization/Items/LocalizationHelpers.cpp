/*
 * Builds the texts shown for raid items: names with level marks, descriptions with their variables
 * filled in, and styled numbers. A description takes its key from the item's visual record and a
 * context made for the item or supplied by a live object, and passes through GetText, where
 * ReplaceVars swaps each variable form for its value until nothing changes. Values come from
 * expressions in the context, the item's own variables, or other resources, whose texts are made
 * by the same methods. The resource manager is the shared state: Initialize must install it before
 * forms that name resources can find them.
 */
#include "Platform/Localization/Items/LocalizationHelpers.h"

#include <charconv>
#include <mutex>
#include <type_traits>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Localization/EvalHelpers.h"
#include "Platform/Localization/Items/ItemSources.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/SimpleContexts.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/Localization/Regex.h"
#include "Platform/Localization/StaticKeys.h"
#include "Platform/Logic/Resources/IResourceManager.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Localization::Items {

namespace {

using Platform::Expressions::DynamicValue;
using Platform::Expressions::IContext;
using Platform::Logic::Resources::Resource;
using namespace Raid::Resources;

// Guards managerShared, which is written by Initialize and copied out by FindResource.
std::mutex managerLock;
std::shared_ptr<const Platform::Logic::Resources::IResourceManager> managerShared;

const Regex& VariablesExpression()
{
    // Group 1 is the name, up to "[" or "}". Groups 2 to 7 are up to six forms parted by "|"; the
    // first five need a bar after them, and the last form falls into group 7. In
    // "{Count[card|cards]}" group 1 is "Count", group 2 "card" and group 7 "cards", with 3 to 6
    // unused.
    static const Regex r(R"re(\{([^[}]+)(?:\[(?:([^\|}]*)\|)?(?:([^\|}]*)\|)?(?:([^\|}]*)\|)?(?:([^\|}]*)\|)?(?:([^\|}]*)\|)?(?:([^\|}]*))?\])?\})re",
                         Regex::IgnoreCase);
    return r;
}

// The Roman numeral pattern without its leading lookbehind (?<!<style[^>]*>), which PCRE2 cannot
// take at variable length; PrecededByStyleTag tests it at each candidate instead.
const Regex& RomanExpression()
{
    // The groups after M* are the hundreds, tens and units. The lookahead at the start demands a
    // word made wholly of numeral letters, and the one at the end leaves out a numeral standing
    // right before a closing style tag.
    static const Regex r(R"re(\b(?=[MDCLXVI]+\b)M*(C[MD]|D?C{0,3})(X[CL]|L?X{0,3})(I[XV]|V?I{0,3})\b(?!<\/style>))re",
                         Regex::None);
    return r;
}

// Whether `<style[^>]*>` ends exactly at `at`.
bool PrecededByStyleTag(const std::string& text, std::size_t at)
{
    // The shortest opening tag, "<style>", has 7 characters, so nothing shorter can precede; the
    // test also keeps `at - 7` below from wrapping.
    if (at < 7 || text[at - 1] != '>')
        return false;
    // The nearest "<style" whose end leaves room for the closing '>'; a farther one would take in
    // every character the nearest one does, so it matches only when the nearest does.
    const std::size_t open = text.rfind("<style", at - 7);
    if (open == std::string::npos)
        return false;
    // The first ">" after "<style" must be the one just before `at`; an earlier one would mean the
    // tag had closed already. In `<style="a">IV` the numeral is at 11, the tag opens at 0 and its
    // ">" is at 10, so the answer is true.
    return text.find('>', open + 6) == at - 1;
}

const Regex& NumberRunExpression()
{
    // Group 1 is the style's name and group 2 the digits. A run holding anything besides digits,
    // such as a sign or a percent mark, is not matched.
    static const Regex r(R"re(<style="([^"]+)">(\d+)</style>)re", Regex::None);
    return r;
}

// The forms of a variable form that took part in the match.
std::vector<std::string> FormsOf(const RegexMatch& m, const std::string& text)
{
    std::vector<std::string> forms;
    // Unused groups are skipped, so the forms are numbered by their order in the text: groups 2
    // and 7 of "{Count[card|cards]}" become forms 0 and 1.
    for (std::size_t g = 2; g <= 7; ++g)
        if (m.Matched(g))
            forms.emplace_back(m.Group(text, g));
    // "[]": no group took part, but the bracket part is there: one empty form.
    if (forms.empty() && m.Length() >= 2 && text[m.End() - 2] == ']')
        forms.emplace_back();
    return forms;
}

using VariableFunc = std::function<std::optional<std::string>(const std::string&)>;
using ExpressionFunc = std::function<DynamicValue(const std::string&)>;

// Gives the text that replaces one variable form, or nothing when it can't be resolved. With forms
// and a numeric value, the value only picks the form and is not printed itself; otherwise the name
// is evaluated as a plain variable.
std::optional<std::string> EvalVariableMatch(const RegexMatch& m, const std::string& text, const VariableFunc& variable,
                                             const ExpressionFunc& expression)
{
    const std::string name(m.Group(text, 1));
    const auto forms = FormsOf(m, text);
    if (!forms.empty()) {
        const DynamicValue value = expression(name);
        if (value.IsNumeric()) {
            const std::int32_t index = LocalizationEvalHelpers::GetPluralTypeIndex(value.Int32());
            // With the forms "card" and "cards", index 1 gives "cards". An index beyond the
            // written forms gives an empty text, so the whole variable form disappears.
            return index >= 0 && static_cast<std::size_t>(index) < forms.size() ? forms[static_cast<std::size_t>(index)]
                                                                                 : std::string();
        }
    }
    return variable(name);
}

// Repeats until no variable form changes. The bound stops texts whose values keep growing new
// forms (a value that holds its own form); what is left stays as written.
constexpr int kMaxPasses = 32;

// Rewrites all variable forms of the text in passes. A value may bring new forms with it: if {A}
// stands for "{B}", the first pass leaves "{B}" and the second resolves it.
std::string ReplaceVars(std::string text, const VariableFunc& variable, const ExpressionFunc& expression)
{
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const auto matches = VariablesExpression().Matches(text);
        if (matches.empty())
            return text;
        // Built apart from `text`, because the matches of this pass are offsets into the unchanged
        // text.
        std::string result;
        std::size_t copied = 0;
        for (const RegexMatch& m : matches) {
            result.append(text, copied, m.Offset() - copied);
            auto value = EvalVariableMatch(m, text, variable, expression);
            // A form without a value is copied as written, braces included, so it stays visible in
            // the result.
            result += value ? *value : std::string(m.Group(text, 0));
            copied = m.End();
        }
        result.append(text, copied, std::string::npos);
        // Nothing changed, so only unresolvable forms are left and further passes would repeat
        // this one.
        if (result == text)
            return text;
        text = std::move(result);
    }
    return text;
}

// The failure is both logged and returned as the text, so callers of GetText show the message in
// place of the description and need not catch evaluation errors.
std::string ExceptionText(const std::string& message)
{
    Core::Log::Error(message);
    return "<color=red>Exception\n" + message + "</color>";
}

// Call it only inside a catch handler: it rethrows the current exception to learn its type, and a
// bare throw with none active ends the program.
std::string CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// Tries the name as an expression of the context first, then as a variable of the item. Nothing
// comes back when neither gives a text, and the caller then leaves the form as it stands.
std::optional<std::string> EvaluateVariable(const std::string& arg, IContext& context,
                                            const Common::ScriptVars* variables)
{
    try {
        const DynamicValue value = Platform::Expressions::ParseHost::Eval(arg, context);
        // Only an empty value, or an exception, goes on to the item's variables. An object that is
        // not a resource ends the search with no text.
        if (value.TypeCode() != Platform::Expressions::TypeCode::Empty) {
            if (value.TypeCode() != Platform::Expressions::TypeCode::Object)
                return value.String();
            if (auto asset = value.AsObject<Resource>())
                return LocalizationHelpers::GetItemName(asset);
            return std::nullopt;
        }
    } catch (...) {
        // Not a formula of the context: the item's own variable of that name may name an asset.
    }
    // A variable counts here only when it refers to an object, whose item name becomes the text.
    // Failures are swallowed and mean the same as no value.
    try {
        if (!variables)
            return std::nullopt;
        auto var = variables->Item(arg);
        if (var && var->Object)
            return LocalizationHelpers::GetItemName(var->Object);
    } catch (...) {
    }
    return std::nullopt;
}

// The converter's functions hold references to the context and the bare variables pointer, so it
// must not outlive the call that supplied them.
VariableConverter MakeConverter(IContext& context, const Common::ScriptVars* variables)
{
    return VariableConverter(
        [&context](const std::string& f) { return Platform::Expressions::ParseHost::Eval(f, context); },
        [&context, variables](const std::string& arg) { return EvaluateVariable(arg, context, variables); },
        [](const std::string& name, const Sys::TypeInfo& type) -> std::optional<std::string> {
            // A resource that isn't found is null here, and its item name is the empty text.
            return LocalizationHelpers::GetItemName(LocalizationHelpers::FindResource(name, type));
        },
        [](const std::string& name, const Sys::TypeInfo& type) -> std::optional<std::string> {
            auto asset = LocalizationHelpers::FindResource(name, type);
            if (!asset)
                return std::nullopt;
            // Named resources are described at upgrade 0, whatever level the outer item has. For a
            // buff this is the brief description.
            return LocalizationHelpers::GetItemDescription(asset, 0);
        });
}

// True when the asset is of the kind, with its visual's name (or the not-loaded mark) in `name`.
template <class Kind>
bool NameOf(const std::shared_ptr<Resource>& asset, std::string& name)
{
    auto item = std::dynamic_pointer_cast<Kind>(asset);
    if (!item)
        return false;
    auto visual = RaidVisualExtensions::GetVisual(item.get());
    name = visual ? NameLocalized(visual->Name) : LocalizationHelpers::NotLoaded;
    return true;
}

// The key's text in a new context of the item at the upgrade, with the item's variables.
template <class Context, class Visual, class Item>
std::string DescriptionIn(const std::shared_ptr<Visual>& visual, const std::shared_ptr<Item>& item,
                          std::int32_t upgrade, LKeyPtr Visual::*key)
{
    // Checked before the context is made, so an item whose record isn't loaded costs no
    // evaluation.
    if (!visual)
        return LocalizationHelpers::NotLoaded;
    std::shared_ptr<Context> context;
    // A buff's context is built from the buff alone, so `upgrade` has no effect for buffs.
    if constexpr (std::is_same_v<Context, SimpleBuffContext>)
        context = std::make_shared<Context>(item);
    else
        context = std::make_shared<Context>(item, upgrade);
    // The member pointer selects which key of the visual is read; that is how one template serves
    // both a buff's full and its brief description.
    return LocalizationHelpers::GetDescription(*(visual.get()->*key), context.get(),
                                               item ? item->Variables.get() : nullptr);
}

// Gives the not-loaded mark alone when the record is missing, with no level mark after it.
template <class Visual>
std::string NameWithUpgrade(const std::shared_ptr<Visual>& visual, const std::shared_ptr<RarityItem>& item,
                            std::int32_t upgrade, bool upgraded)
{
    if (!visual)
        return LocalizationHelpers::NotLoaded;
    const std::string name = NameLocalized(visual->Name);
    // Without an item there is nothing to tell whether it can be upgraded: no mark.
    return item ? LocalizationHelpers::GetNameWithUpgrade(*item, name, upgrade, upgraded) : name;
}

} // namespace

void LocalizationHelpers::Initialize(std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager)
{
    std::lock_guard guard(managerLock);
    managerShared = std::move(manager);
}

// The manager is copied under the lock and called outside it, so a lookup doesn't block Initialize
// and the copy keeps the manager alive. Before Initialize, every lookup finds nothing.
std::shared_ptr<Resource> LocalizationHelpers::FindResource(const std::string& name, const Sys::TypeInfo& type)
{
    std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager;
    {
        std::lock_guard guard(managerLock);
        manager = managerShared;
    }
    return manager ? manager->GetResourceByName(name, type) : nullptr;
}

// Fetches the key's text for the context, fills in its variable forms and trims the end. Any
// exception on the way becomes the returned text through ExceptionText.
std::string LocalizationHelpers::GetText(ILKey& key, IContext& context, const Common::ScriptVars* variables)
{
    try {
        const std::string text = key.GetLocalizedString(context);
        const VariableConverter converter = MakeConverter(context, variables);
        return TrimEnd(ReplaceVars(
            text, [&](const std::string& t) { return converter.EvalVariable(t); },
            [&](const std::string& e) { return converter.EvalExpression(e); }));
    } catch (...) {
        return ExceptionText(CurrentExceptionMessage());
    }
}

// Keeps only what the variable forms of the text stand for and drops the words around them. The
// raw answer for each distinct form is joined to the others without a separator, and forms within
// those answers are then filled in as in GetText. A text without forms is kept whole.
std::string LocalizationHelpers::GetTextHint(ILKey& key, IContext& context, const Common::ScriptVars* variables)
{
    try {
        const std::string text = key.GetLocalizedString(context);
        const VariableConverter converter = MakeConverter(context, variables);
        const auto matches = VariablesExpression().Matches(text);
        std::string extracted = text;
        if (!matches.empty()) {
            extracted.clear();
            std::vector<std::string> seen;
            for (const RegexMatch& m : matches) {
                const std::string whole(m.Group(text, 0));
                // Forms are compared as written, so "{A}" twice is taken once, while "{A}" and
                // "{A[x|y]}" are two forms.
                if (std::find(seen.begin(), seen.end(), whole) != seen.end())
                    continue;
                seen.push_back(whole);
                // Strips the outer braces: "{Damage}" is passed on as "Damage".
                extracted += converter.EvalVariableRaw(whole.substr(1, whole.size() - 2));
            }
        }
        return TrimEnd(ReplaceVars(
            extracted, [&](const std::string& t) { return converter.EvalVariable(t); },
            [&](const std::string& e) { return converter.EvalExpression(e); }));
    } catch (...) {
        return ExceptionText(CurrentExceptionMessage());
    }
}

// Null gives an empty name, a known kind without a loaded record gives the not-loaded mark, and an
// asset of no listed kind gives Unknown.
std::string LocalizationHelpers::GetItemName(const std::shared_ptr<Resource>& asset)
{
    if (!asset)
        return {};
    std::string name;
    // The kinds in the order they are tried.
    if (NameOf<Potion>(asset, name) || NameOf<Card>(asset, name) || NameOf<Relic>(asset, name) ||
        NameOf<Building>(asset, name) || NameOf<Creature>(asset, name) || NameOf<Event>(asset, name) ||
        NameOf<Buff>(asset, name))
        return name;
    return Unknown;
}

// Adds the level mark only to items that can be upgraded: with MaxUpgrade 3 and upgrade 0 the name
// is followed by "I", with MaxUpgrade 0 it stands alone. The casts choose the overload for plain
// resources, which also answers for a null item.
std::string LocalizationHelpers::GetItemName(const std::shared_ptr<RarityItem>& item, std::int32_t upgrade)
{
    if (!item || item->MaxUpgrade < 1)
        return GetItemName(std::static_pointer_cast<Resource>(item));
    return GetItemName(std::static_pointer_cast<Resource>(item)) + NoBreakSpace + GetUpgrade(upgrade, false);
}

std::string LocalizationHelpers::GetItemDescription(const std::shared_ptr<Resource>& asset, std::int32_t upgrade)
{
    if (!asset)
        return {};
    if (auto p = std::dynamic_pointer_cast<Potion>(asset))
        return GetDescription(RaidVisualExtensions::GetVisual(p.get()), p, upgrade);
    if (auto c = std::dynamic_pointer_cast<Card>(asset))
        return GetDescription(RaidVisualExtensions::GetVisual(c.get()), c, upgrade);
    if (auto r = std::dynamic_pointer_cast<Relic>(asset))
        return GetDescription(RaidVisualExtensions::GetVisual(r.get()), r, upgrade);
    if (auto b = std::dynamic_pointer_cast<Building>(asset))
        return GetDescription(RaidVisualExtensions::GetVisual(b.get()), b, upgrade);
    // Buffs answer with the brief text here; the full one comes from GetDescription for a buff.
    if (auto bf = std::dynamic_pointer_cast<Buff>(asset))
        return GetDescriptionBrief(RaidVisualExtensions::GetVisual(bf.get()), bf);
    // An event has no single description, so this is empty, not Unknown. Its texts belong to its
    // blocks and choices and are made by GetEventText.
    if (std::dynamic_pointer_cast<Event>(asset))
        return {};
    return Unknown;
}

std::string LocalizationHelpers::GetDescription(ILKey& key, IContext* context, const Common::ScriptVars* variables)
{
    if (context)
        return GetText(key, *context, variables);
    // Without a context the text is evaluated in an empty one. Expressions that need an item's
    // data then yield nothing or fail, and EvaluateVariable falls back on `variables`.
    Common::SimpleContext empty(nullptr);
    return GetText(key, empty, variables);
}

// Reads the key in the running event's own context. Missing event data only means there are no
// item variables to fall back on.
std::string LocalizationHelpers::GetEventText(const Raid::Event& evt, ILKey& key)
{
    const auto data = evt.Data();
    // A context is missing only until the event is initialised; its text is then as in an empty one.
    return GetDescription(key, evt.Context().get(), data ? data->Variables.get() : nullptr);
}

std::string LocalizationHelpers::GetName(const std::shared_ptr<PotionVisual>& visual, const std::shared_ptr<Potion>& potion,
                                         std::int32_t upgrade)
{
    return NameWithUpgrade(visual, potion, upgrade, false);
}

std::string LocalizationHelpers::GetName(const std::shared_ptr<CardVisual>& visual, const std::shared_ptr<Card>& card,
                                         std::int32_t upgrade)
{
    return NameWithUpgrade(visual, card, upgrade, false);
}

std::string LocalizationHelpers::GetName(const std::shared_ptr<RelicVisual>& visual, const std::shared_ptr<Relic>& relic,
                                         std::int32_t upgrade)
{
    return NameWithUpgrade(visual, relic, upgrade, false);
}

// Buildings alone let the caller choose the mark's style: `upgraded` turns it green, while cards,
// potions and relics pass false.
std::string LocalizationHelpers::GetName(const std::shared_ptr<BuildingVisual>& visual,
                                         const std::shared_ptr<Building>& building, std::int32_t upgrade, bool upgraded)
{
    return NameWithUpgrade(visual, building, upgrade, upgraded);
}

// A null building has no visual, so it yields the not-loaded mark.
std::string LocalizationHelpers::GetName(const std::shared_ptr<Building>& building, std::int32_t upgrade, bool upgraded)
{
    return GetName(RaidVisualExtensions::GetVisual(building.get()), building, upgrade, upgraded);
}

// The plain name, without a mark even for a building that can be upgraded.
std::string LocalizationHelpers::GetName(const std::shared_ptr<BuildingVisual>& visual, const std::shared_ptr<Building>&)
{
    return visual ? NameLocalized(visual->Name) : NotLoaded;
}

std::string LocalizationHelpers::GetName(const std::shared_ptr<Building>& building)
{
    return GetName(RaidVisualExtensions::GetVisual(building.get()), building);
}

// There is no item here to ask for MaxUpgrade, so a loaded fighter's name always gets a mark.
std::string LocalizationHelpers::GetName(const std::shared_ptr<FighterVisual>& visual, std::int32_t upgrade)
{
    return visual ? GetNameWithUpgrade(NameLocalized(visual->Name), upgrade, false) : NotLoaded;
}

std::string LocalizationHelpers::GetDescription(const std::shared_ptr<PotionVisual>& visual,
                                                const std::shared_ptr<Potion>& potion, std::int32_t upgrade)
{
    return DescriptionIn<SimplePotionContext>(visual, potion, upgrade, &PotionVisual::Description);
}

std::string LocalizationHelpers::GetDescription(const std::shared_ptr<CardVisual>& visual, const std::shared_ptr<Card>& card,
                                                std::int32_t upgrade)
{
    return DescriptionIn<SimpleCardContext>(visual, card, upgrade, &CardVisual::Description);
}

// Uses the context the card source already has, where the overload taking a level builds a fresh
// one.
std::string LocalizationHelpers::GetDescription(const std::shared_ptr<CardVisual>& visual, const ICard& source)
{
    if (!visual)
        return NotLoaded;
    const auto data = source.Data();
    const auto context = source.Context();
    return GetDescription(*visual->Description, context.get(), data ? data->Variables.get() : nullptr);
}

std::string LocalizationHelpers::GetDescriptionHint(const std::shared_ptr<CardVisual>& visual, const ICard& source)
{
    if (!visual)
        return NotLoaded;
    const auto data = source.Data();
    const auto context = source.Context();
    const Common::ScriptVars* variables = data ? data->Variables.get() : nullptr;
    if (context)
        return GetTextHint(*visual->Description, *context, variables);
    // As GetDescription does for a source without a context.
    Common::SimpleContext empty(nullptr);
    return GetTextHint(*visual->Description, empty, variables);
}

// With a context given, the relic is described in it and `upgrade` is ignored; without one, a new
// context is built for that level. A missing visual also takes the first path, where DescriptionIn
// answers with the not-loaded mark.
std::string LocalizationHelpers::GetDescription(const std::shared_ptr<RelicVisual>& visual,
                                                const std::shared_ptr<Relic>& relic, std::int32_t upgrade,
                                                IContext* context)
{
    if (!visual || !context)
        return DescriptionIn<SimpleRelicContext>(visual, relic, upgrade, &RelicVisual::Description);
    return GetDescription(*visual->Description, context, relic ? relic->Variables.get() : nullptr);
}

// Building texts are shown as the key gives them: no context is made, variable forms are not
// filled in, and the level is unused.
std::string LocalizationHelpers::GetDescription(const std::shared_ptr<BuildingVisual>& visual,
                                                const std::shared_ptr<Building>&, std::int32_t)
{
    return visual ? TrimEnd(visual->Description->ToString()) : NotLoaded;
}

// Describes a buff in the context it has in battle, where the overload for the resource builds a
// simple one.
std::string LocalizationHelpers::GetDescription(const std::shared_ptr<BuffVisual>& visual, const Raid::BattleBuff& buff)
{
    if (!visual)
        return NotLoaded;
    const auto data = buff.Data();
    return GetDescription(*visual->Description, buff.Context().get(), data ? data->Variables.get() : nullptr);
}

std::string LocalizationHelpers::GetDescription(const std::shared_ptr<BuffVisual>& visual, const std::shared_ptr<Buff>& buff)
{
    // The 0 only fills the template's parameter; a buff's context takes no level.
    return DescriptionIn<SimpleBuffContext>(visual, buff, 0, &BuffVisual::Description);
}

std::string LocalizationHelpers::GetDescriptionBrief(const std::shared_ptr<BuffVisual>& visual,
                                                     const std::shared_ptr<Buff>& buff)
{
    return DescriptionIn<SimpleBuffContext>(visual, buff, 0, &BuffVisual::DescriptionBrief);
}

// Takes the largest value that still fits and repeats. The subtractive pairs are in the table, so
// 14 gives "X" and then "IV". The table must stay in falling order, or 4 could come out as "IIII".
// Zero and negative values give an empty text, and from 4000 on the M's simply pile up.
std::string LocalizationHelpers::RomanNumbers(std::int32_t value)
{
    static const std::pair<std::int32_t, const char*> table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                                 {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                                 {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                                 {1, "I"}};
    std::string out;
    for (const auto& [n, s] : table)
        while (value >= n) {
            out += s;
            value -= n;
        }
    return out;
}

// Levels are stored from 0 and shown from 1: upgrade 0 is "I", upgrade 3 is "IV", and upgrade -1
// gives a run with no numeral.
std::string LocalizationHelpers::GetUpgrade(std::int32_t upgrade, bool upgraded)
{
    // Through 64 bits: the last level has no successor in 32.
    const std::int64_t level = static_cast<std::int64_t>(upgrade) + 1;
    // Capped at the largest 32-bit value, so the highest upgrade shows the same numeral as the one
    // before it and the cast can't overflow.
    return StyleRun(upgraded ? "green" : "level_raw",
                    RomanNumbers(level > 2147483647 ? 2147483647 : static_cast<std::int32_t>(level)));
}

std::string LocalizationHelpers::GetNameWithUpgrade(const std::string& name, std::int32_t upgrade, bool upgraded)
{
    // The no-break space keeps the mark on the same line as the end of the name.
    return name + NoBreakSpace + GetUpgrade(upgrade, upgraded);
}

std::string LocalizationHelpers::GetNameWithUpgrade(const RarityItem& item, const std::string& name,
                                                    std::int32_t upgrade, bool upgraded)
{
    return item.MaxUpgrade < 1 ? name : GetNameWithUpgrade(name, upgrade, upgraded);
}

// A null item has an empty name and gets no mark.
std::string LocalizationHelpers::GetNameWithUpgrade(const std::shared_ptr<RarityItem>& item, std::int32_t upgrade,
                                                    bool upgraded)
{
    const std::string name = GetItemName(std::static_pointer_cast<Resource>(item));
    return item ? GetNameWithUpgrade(*item, name, upgrade, upgraded) : name;
}

// Compares the styled numbers of two texts pair by pair and returns the second text with the
// changed ones restyled. If the first has 5 where the second has 8, the 8 gets `style`; equal
// numbers keep their own. Numbers without a partner in the other text are left alone.
std::string LocalizationHelpers::HighlightDiff(const std::string& first, const std::string& second,
                                               const std::string& style)
{
    const auto a = NumberRunExpression().Matches(first);
    const auto b = NumberRunExpression().Matches(second);
    // Edits go into a copy, because the matches in `b` are read from the unchanged `second`.
    std::string result = second;
    auto parse = [](std::string_view digits, std::int32_t& out) {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // The whole run has to be consumed and fit in 32 bits, so 2147483648 fails.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (!parse(a[i].Group(first, 2), x) || !parse(b[i].Group(second, 2), y)) {
            Core::Log::Warning("Can't highlight difference between " + first + " and " + second);
            // Gives back what has been restyled so far; the remaining pairs are not compared.
            return result;
        }
        // Compared as values, so "07" and "7" count as equal.
        if (x == y)
            continue;
        const std::string run(b[i].Group(second, 0));
        const std::string styled = StyleRun(style, std::string(b[i].Group(second, 2)));
        // The search moves past each replacement. If `style` is the style the run already has, the
        // replacement equals the run, and searching from the same place would never end.
        for (std::size_t at = 0; (at = result.find(run, at)) != std::string::npos; at += styled.size())
            result.replace(at, run.size(), styled);
    }
    return result;
}

// Wraps each Roman numeral that is not already inside a style run, so "Potion IV" becomes "Potion
// " followed by the styled "IV".
std::string LocalizationHelpers::SetRomanNumbersStyle(const std::string& text, const std::string& style)
{
    std::string result;
    // `copied` marks how much of the text is already in the result, and `start` where the search
    // resumes. They part when a match is passed over: `start` moves on and `copied` stays, so the
    // skipped text is still copied later.
    std::size_t copied = 0;
    std::size_t start = 0;
    while (auto m = RomanExpression().Match(text, start)) {
        // In `<style="a">IV</style>` the pattern's last lookahead rules out "IV", but an empty
        // match at the same place still fits. This test is what rejects it.
        if (PrecededByStyleTag(text, m->Offset())) {
            // The lookbehind fails here: the search goes on from the next character.
            start = Regex::NextCharacterAfter(text, m->Offset());
            if (start > text.size())
                break;
            continue;
        }
        result.append(text, copied, m->Offset() - copied);
        result += StyleRun(style, std::string(m->Group(text, 0)));
        copied = m->End();
        // A word such as "IIX" is all numeral letters but no proper numeral, and the pattern
        // matches it as empty at its start. Stepping one character on keeps the loop from finding
        // that same empty match forever.
        start = m->Length() == 0 ? Regex::NextCharacterAfter(text, m->End()) : m->End();
        if (start > text.size())
            break;
    }
    // Copies the rest after the last numeral, or the whole text when there was none.
    result.append(text, copied, std::string::npos);
    return result;
}

LKeyPtr LocalizationHelpers::GetUseWord(const Potion& potion) { return potion.Throw() ? ThrowKey : DrinkKey; }

namespace {

// A currency's name and description keys; tokens of every kind share one pair; other currencies
// get keys made from the empty text.
std::pair<LKeyPtr, LKeyPtr> CurrencyKeys(Common::Resources::ECurrency currency)
{
    using C = Common::Resources::ECurrency;
    using K = CurrencyLocalization;
    // A currency with texts of its own needs a case here; the rest fall through to the tests
    // below.
    switch (currency) {
    case C::Silver:
        return {K::SilverKey, K::SilverDescriptionKey};
    case C::Energy:
        return {K::EnergyKey, K::EnergyDescriptionKey};
    case C::Gold:
        return {K::GoldKey, K::GoldDescriptionKey};
    case C::EnergyDailyDungeon:
        return {K::EnergyLiveOpsKey, K::EnergyLiveOpsDescriptionKey};
    case C::HorrorPassPoints:
        return {K::HorrorPassPointsKey, K::HorrorPassPointsDescriptionKey};
    case C::PvpArenaKeys:
        return {K::PvpArenaKeysKey, K::PvpArenaKeysDescriptionKey};
    case C::EnergyPvpArena:
        return {K::EnergyPvpArenaKey, K::EnergyPvpArenaDescriptionKey};
    default:
        break;
    }
    const auto n = static_cast<std::int32_t>(currency);
    // Tokens are recognised by lying between these two enumerators, so a new kind of token must
    // get a value inside that range to receive the shared keys.
    if (n >= static_cast<std::int32_t>(C::TokenCard) && n <= static_cast<std::int32_t>(C::TokenEquipmentContext))
        return {K::TokensKey, K::TokensDescriptionKey};
    return {LKey::FromPlaceholder(""), LKey::FromPlaceholder("")};
}

} // namespace

LKeyPtr LocalizationHelpers::GetCurrencyName(Common::Resources::ECurrency currency) { return CurrencyKeys(currency).first; }

LKeyPtr LocalizationHelpers::GetCurrencyDescription(Common::Resources::ECurrency currency)
{
    return CurrencyKeys(currency).second;
}

// Collects the resources that the texts of these keys refer to, such as the buffs a card mentions.
// It reads the texts without evaluating them, so no context is needed. With no reference found the
// result is empty, not a set without members.
std::optional<LocalizationHelpers::ResourceSet> LocalizationHelpers::ResolveResources(
    const std::shared_ptr<Resource>& asset, const std::vector<LKeyPtr>& keys)
{
    std::optional<ResourceSet> found;
    auto add = [&](const std::shared_ptr<Resource>& r) {
        // References that lead nowhere or back to the described asset itself are left out.
        if (!r || r == asset)
            return;
        if (!found)
            found.emplace();
        found->insert(r);
    };
    // Null for assets that aren't effect hosts; "Value" references are then ignored.
    const auto host = std::dynamic_pointer_cast<EffectsHost>(asset);
    for (const LKeyPtr& key : keys) {
        if (!key)
            continue;
        const std::string text = key->ToString();
        if (text.empty())
            continue;
        for (const RegexMatch& m : VariablesExpression().Matches(text)) {
            const std::string inner(m.Group(text, 0).substr(1, m.Length() - 2));
            const std::size_t slash = inner.find('/');
            // Takes forms with exactly one slash: "{Buff/Poison}" splits into "Buff" and "Poison",
            // while "{Damage}" and "{Buff/A/B}" are passed over.
            if (slash == std::string::npos || inner.find('/', slash + 1) != std::string::npos)
                continue;
            const std::string kind = inner.substr(0, slash);
            const std::string arg = inner.substr(slash + 1);
            // The first four kinds name a resource for the manager to find. "Value" names a
            // variable of the asset itself and counts only if that variable holds a resource, so
            // numeric ones are skipped.
            if (kind == "Buff")
                add(FindResource(arg, Sys::TypeOf<Buff>()));
            else if (kind == "Card")
                add(FindResource(arg, Sys::TypeOf<Card>()));
            else if (kind == "Potion")
                add(FindResource(arg, Sys::TypeOf<Potion>()));
            else if (kind == "Relic")
                add(FindResource(arg, Sys::TypeOf<Relic>()));
            else if (kind == "Value" && host && host->Variables)
                if (auto var = host->Variables->Item(arg); var && var->Code == Common::ScriptVar::CodeResource)
                    add(var->Object);
        }
    }
    return found;
}

// Hands the registry the classes whose static keys it is to name. It has to run before
// StaticKeyRegistry::PerformStaticLocalization, and each call adds the entries, so
// ItemTextBook.cpp makes sure it runs once.
void LocalizationHelpers::RegisterStaticKeys()
{
    StaticKeyRegistry::Add(&Stats::StaticKeys);
    StaticKeyRegistry::Add(&Flags::StaticKeys);
    StaticKeyRegistry::Add(&CurrencyLocalization::StaticKeys);
    StaticKeyRegistry::Add(&RarityLocalization::StaticKeys);
    StaticKeyRegistry::Add([] {
        StaticKeyClass t{"Platform.Localization.Items", "", "LocalizationHelpers", std::nullopt, false, {}};
        // The registry receives bare pointers, so the two keys must stay the same objects
        // afterwards. The names are plain text and do not follow a renamed member.
        t.Fields = {{"DrinkKey", DrinkKey.get()}, {"ThrowKey", ThrowKey.get()}};
        return t;
    });
}

} // namespace Platform::Localization::Items
