/*
 * Loads visual records from JSON documents and finds them again by an item's asset key.
 * AddDocument checks the document's frame and hands each entry to ReadVisual, which picks a field
 * table by the record's kind and lets ReadFields fill the new object; every failure goes out as a
 * format error naming the document and the place. A finished catalogue is installed with
 * SetCatalog into one process-wide holder guarded by a mutex. The GetVisual overloads go through
 * Find, which copies the catalogue pointer under that mutex and searches outside it, then cast the
 * record to the kind the item needs.
 */
#include "Platform/Localization/Items/ItemVisuals.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <mutex>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Platform::Localization::Items {

namespace {

using Json = nlohmann::ordered_json;

// Places are built up as the readers descend, so a message reads like "pack.json:
// visuals[2].Name.key: expected a text".
[[noreturn]] void Fail(const std::string& source, const std::string& place, const std::string& what)
{
    throw Sys::FormatException(source + ": " + place + ": " + what);
}

// Takes JSON strings only: a number or null is refused, not converted.
std::string Text(const Json& node, const std::string& source, const std::string& place)
{
    if (!node.is_string())
        Fail(source, place, "expected a text");
    return node.get<std::string>();
}

// Both fields may be left out; the new key then keeps what LKey starts with. The record's key is
// replaced as a whole, so nothing of its default key remains.
LKeyPtr ReadKey(const Json& node, const std::string& source, const std::string& place)
{
    if (!node.is_object())
        Fail(source, place, "expected an object with \"key\" and \"placeholder\"");
    auto key = std::make_shared<LKey>();
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "key")
            key->key(Text(*it, source, place + ".key"));
        else if (it.key() == "placeholder")
            key->debugValue(Text(*it, source, place + ".placeholder"));
        else
            Fail(source, place + "." + it.key(), "unknown field");
    }
    return key;
}

// A reader of one field of a record: the field's node and its place for errors.
using FieldReader = std::function<void(const Json&, const std::string&)>;

// Reads an object by its field table; every other field is refused, so misspelt names show.
void ReadFields(const Json& node, const std::string& source, const std::string& place,
                const std::vector<std::pair<std::string, FieldReader>>& fields,
                std::initializer_list<const char*> skipped = {})
{
    if (!node.is_object())
        Fail(source, place, "expected an object");
    // The loop follows the node's fields, not the table, so a field absent from the document is no
    // error and its target keeps its default. A caller that needs a field must test for it
    // beforehand.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        // Skipped names are ones the caller has already handled, such as "$type" and "$asset",
        // which AddDocument reads before the record.
        if (std::find_if(skipped.begin(), skipped.end(), [&](const char* s) { return k == s; }) != skipped.end())
            continue;
        auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == k; });
        if (field == fields.end())
            Fail(source, place + "." + k, "unknown field");
        field->second(*it, place + "." + k);
    }
}

// The field readers of the value kinds records hold; `source` names the document in errors.
struct Readers {
    // Held by reference, and the readers made below capture this object by pointer and their
    // targets by reference. The name, this object and the targets must all live until the last
    // reader has run.
    const std::string& source;

    FieldReader Key(LKeyPtr& target) const
    {
        return [this, &target](const Json& n, const std::string& place) { target = ReadKey(n, source, place); };
    }
    FieldReader String(std::string& target) const
    {
        return [this, &target](const Json& n, const std::string& place) { target = Text(n, source, place); };
    }
    FieldReader Float(float& target) const
    {
        return [this, &target](const Json& n, const std::string& place) {
            if (!n.is_number())
                Fail(source, place, "expected a number");
            // Whole numbers count as numbers too: 2 is read as 2.0f.
            target = n.get<float>();
        };
    }
    FieldReader Int(std::int32_t& target) const
    {
        return [this, &target](const Json& n, const std::string& place) {
            // An empty result means the node does not fit the type; the target is then left
            // unchanged.
            const auto number = Sys::JsonWholeNumber<std::int32_t>(n);
            if (!number)
                Fail(source, place, "expected a 32-bit integer");
            target = *number;
        };
    }
    // An array whose elements are read by `element` (its node, its place).
    FieldReader Array(std::function<void(const Json&, const std::string&)> element) const
    {
        // The element reader is stored by value, so it may be a temporary, but what it captures by
        // reference must still live. Elements are visited in document order with places counted
        // from 0, as in "TracksBattle[0]".
        return [this, element](const Json& n, const std::string& place) {
            if (!n.is_array())
                Fail(source, place, "expected an array");
            for (std::size_t i = 0; i < n.size(); ++i)
                element(n[i], place + "[" + std::to_string(i) + "]");
        };
    }
    FieldReader Apply(ApplyInfo& info) const
    {
        // The inner field table is built when the node is read, so `info` has to stay in place
        // until then.
        return [this, &info](const Json& n, const std::string& place) {
            ReadFields(n, source, place,
                       {{"Slot", String(info.Slot)},
                        {"Animation", String(info.Animation)},
                        {"AnimationDuration", Float(info.AnimationDuration)},
                        {"AnimationSound", String(info.AnimationSound)},
                        {"Sound", String(info.Sound)}});
        };
    }
};

void ReadEventBlocks(const Json& node, const std::string& place, EventVisual& visual, const Readers& r)
{
    // The array reader is made and run in the same statement, so capturing the locals by reference
    // is sound here.
    r.Array([&](const Json& block, const std::string& bp) {
        // ReadFields does not notice missing fields, so "Id" is asked for here; without this a
        // block lacking it would pass as block 0. Whether it is an integer is checked by its
        // reader.
        if (!block.is_object() || !block.contains("Id"))
            Fail(r.source, bp, "expected an object with an integer \"Id\"");
        // Filled as a local and moved into the visual only after all its fields are read. The
        // readers refer to this local, and they are gone before the move. The choices below work
        // the same way.
        EventChoiceBlock eb;
        ReadFields(block, r.source, bp,
                   {{"Id", r.Int(eb.Id)},
                    {"Description", r.Key(eb.Description)},
                    {"Choices", r.Array([&](const Json& choice, const std::string& cp) {
                         EventChoice ec;
                         ReadFields(choice, r.source, cp,
                                    {{"CodeName", r.String(ec.CodeName)},
                                     {"Name", r.Key(ec.Name)},
                                     {"Description", r.Key(ec.Description)},
                                     {"DescriptionFailed", r.Key(ec.DescriptionFailed)}});
                         eb.Choices.push_back(std::move(ec));
                     })}});
        visual.Blocks.push_back(std::move(eb));
    })(node, place);
}

// One record of the catalogue by its kind; null for a kind that is not known.
std::shared_ptr<Visual> ReadVisual(const std::string& type, const Json& v, const std::string& source,
                                   const std::string& place)
{
    // Lives to the end of the function, past the ReadFields call that runs the readers pointing at
    // it.
    const Readers r{source};
    std::vector<std::pair<std::string, FieldReader>> fields;
    std::shared_ptr<Visual> visual;
    // Stores the new record as the result and hands it back with its own type, so a branch can
    // name its members. The branch's `x` ends with the branch; it is `visual` that keeps the
    // object alive while `fields` refers into it.
    auto make = [&]<class V>(std::shared_ptr<V> record) {
        visual = record;
        return record;
    };
    if (type == "CardVisual") {
        auto x = make(std::make_shared<CardVisual>());
        // The table also decides what a document may set. Members left out of it, such as
        // GlowColor or Offset, keep their defaults from the class, and a document naming them is
        // refused. A new authored member needs an entry here.
        fields = {{"Name", r.Key(x->Name)}, {"Description", r.Key(x->Description)}};
    } else if (type == "PotionVisual") {
        auto x = make(std::make_shared<PotionVisual>());
        fields = {{"Name", r.Key(x->Name)}, {"Description", r.Key(x->Description)}};
    } else if (type == "RelicVisual") {
        auto x = make(std::make_shared<RelicVisual>());
        fields = {{"Name", r.Key(x->Name)}, {"Description", r.Key(x->Description)}, {"Flavor", r.Key(x->Flavor)}};
    } else if (type == "BuffVisual") {
        auto x = make(std::make_shared<BuffVisual>());
        fields = {{"Name", r.Key(x->Name)},
                  {"Description", r.Key(x->Description)},
                  {"DescriptionBrief", r.Key(x->DescriptionBrief)}};
    } else if (type == "BuildingVisual") {
        auto x = make(std::make_shared<BuildingVisual>());
        fields = {{"Name", r.Key(x->Name)}, {"Description", r.Key(x->Description)}};
    } else if (type == "FighterVisual") {
        auto x = make(std::make_shared<FighterVisual>());
        fields = {{"Name", r.Key(x->Name)}};
    } else if (type == "EventVisual") {
        auto x = make(std::make_shared<EventVisual>());
        fields = {{"Name", r.Key(x->Name)},
                  {"Blocks", [&r, x](const Json& n, const std::string& p) { ReadEventBlocks(n, p, *x, r); }}};
    } else if (type == "DungeonEnvironmentVisual") {
        auto x = make(std::make_shared<DungeonEnvironmentVisual>());
        fields = {{"Background", r.String(x->Background)},
                  {"TracksBattle", r.Array([&r, x](const Json& n, const std::string& p) {
                       // Appends, so the tracks keep the order of the document.
                       x->TracksBattle.push_back(Text(n, r.source, p));
                   })},
                  {"AmbientName", r.String(x->AmbientName)}};
    } else if (type == "ItemApplyVisual") {
        auto x = make(std::make_shared<ItemApplyVisual>());
        fields = {{"Type",
                   [&r, x](const Json& n, const std::string& p) {
                       const std::string t = Text(n, r.source, p);
                       // Checked before the mapping below, which would otherwise turn a misspelt
                       // name into Instant.
                       if (t != "Instant" && t != "Projectile")
                           Fail(r.source, p, "expected \"Instant\" or \"Projectile\"");
                       x->Type = t == "Projectile" ? EApplyType::Projectile : EApplyType::Instant;
                   }},
                  {"Apply", r.Apply(x->Apply)},
                  {"Projectile",
                   [&r, x](const Json& n, const std::string& p) {
                       // Read whatever "Type" says: fields come in document order, so the type may
                       // not be known yet.
                       ReadFields(n, r.source, p,
                                  {{"Vfx", r.String(x->Projectile.Vfx)},
                                   {"Speed", r.Float(x->Projectile.Speed)},
                                   {"Fly", r.String(x->Projectile.Fly)}});
                   }},
                  {"Hit", r.Apply(x->Hit)},
                  {"HitVfx", r.String(x->HitVfx)},
                  {"HitVfxDuration", r.Float(x->HitVfxDuration)},
                  {"HitVfxDecorateDuration", r.Float(x->HitVfxDecorateDuration)}};
    } else if (type == "ShakeEffectVisual") {
        auto x = make(std::make_shared<ShakeEffectVisual>());
        fields = {{"ShakeEffectDuration", r.Float(x->ShakeEffectDuration)},
                  {"ShakeStrength", r.Float(x->ShakeStrength)},
                  {"ShakeVibrato", r.Int(x->ShakeVibrato)},
                  {"ShakeRandomness", r.Float(x->ShakeRandomness)},
                  {"ShakeLoops", r.Int(x->ShakeLoops)},
                  {"ScaleEndValue", r.Float(x->ScaleEndValue)},
                  {"ScaleDuration", r.Float(x->ScaleDuration)}};
    } else if (type == "VillageCharacterUiData") {
        auto x = make(std::make_shared<VillageCharacterUiData>());
        // Unlike the item visuals, this class starts with null keys, so a "Name" or
        // "DefaultDialog" missing from the document stays null.
        fields = {{"Name", r.Key(x->Name)},
                  {"BigSprite", r.String(x->BigSprite)},
                  {"Icon", r.String(x->Icon)},
                  {"DialogsIndexes", r.Array([&r, x](const Json& n, const std::string& p) {
                       // "Text" is null when the entry has none, and a missing index stays 0,
                       // which no line counted from 1 uses.
                       VillageCharacterUiData::DialogsByLevel line;
                       ReadFields(n, r.source, p,
                                  {{"DialogIndex", r.Int(line.DialogIndex)},
                                   {"TextIndex", r.Int(line.TextIndex)},
                                   {"Text", r.Key(line.Text)}});
                       x->DialogsIndexes.push_back(std::move(line));
                   })},
                  {"DefaultDialog", r.Key(x->DefaultDialog)}};
    } else {
        // Null, not a failure, because the caller knows the place of "$type" to report.
        return nullptr;
    }
    // The base class's field, accepted for every kind. It is added only here because `visual` is
    // still null for an unknown kind, which has returned above.
    fields.emplace_back("Sprite", r.String(visual->Sprite));
    ReadFields(v, source, place, fields, {"$type", "$asset"});
    return visual;
}

// The mutex guards the pointer alone. The catalogue behind it is const, so lookups in it need no
// lock.
struct CatalogHolder {
    std::mutex lock;
    std::shared_ptr<const VisualCatalog> catalog;
};

// Made on first use, so it is ready even for a call during the program's static initialisation.
CatalogHolder& Holder()
{
    static CatalogHolder holder;
    return holder;
}

// Null at each step ends in null: no item, no reference, no record, or a record whose class is not
// V.
template <class V, class Item>
std::shared_ptr<V> VisualOf(const Item* item)
{
    return item ? std::dynamic_pointer_cast<V>(RaidVisualExtensions::Find(item->Asset.get())) : nullptr;
}

} // namespace

// Takes off spaces, CRs and LFs only; a trailing tab stays. "Fire \r\n" becomes "Fire", and a text
// of nothing but these characters becomes empty.
std::string TrimEnd(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string NameLocalized(const LKeyPtr& name) { return name ? TrimEnd(name->ToString()) : std::string(); }

// The pointer leads into Blocks and is valid only until that vector is changed or destroyed.
const EventChoiceBlock* EventVisual::GetBlock(std::int32_t id) const
{
    for (const EventChoiceBlock& block : Blocks)
        if (block.Id == id)
            return &block;
    return nullptr;
}

LKeyPtr VillageCharacterUiData::GetText(std::int32_t dialogIndex, std::int32_t textIndex) const
{
    // Without this test -1 + 1 would be 0 and could match an entry whose "DialogIndex" was left
    // out.
    if (dialogIndex == -1)
        return nullptr;
    for (const DialogsByLevel& entry : DialogsIndexes) {
        // Callers count from 0 and the data from 1: GetText(0, 2) finds the entry with DialogIndex
        // 1 and TextIndex 3.
        if (entry.DialogIndex == dialogIndex + 1 && entry.TextIndex == textIndex + 1)
            return entry.Text;
    }
    return nullptr;
}

std::vector<LKeyPtr> TextsLocalized(const CardVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const PotionVisual& v) { return {v.Description}; }
// The flavour text is not among the keys.
std::vector<LKeyPtr> TextsLocalized(const RelicVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const BuildingVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const BuffVisual& v) { return {v.Description, v.DescriptionBrief}; }

// Goes block by block: the block's description, then for each choice its failed description,
// description and name. The event's own name is not included.
std::vector<LKeyPtr> TextsLocalized(const EventVisual& v)
{
    std::vector<LKeyPtr> keys;
    for (const EventChoiceBlock& block : v.Blocks) {
        keys.push_back(block.Description);
        for (const EventChoice& choice : block.Choices) {
            keys.push_back(choice.DescriptionFailed);
            keys.push_back(choice.Description);
            keys.push_back(choice.Name);
        }
    }
    return keys;
}

// Adds the records of one document to those already held. Records are gathered in a separate map
// and joined at the end, so a document that fails halfway leaves the catalogue as it was.
void VisualCatalog::AddDocument(const std::string& text, const std::string& source)
{
    Json doc;
    try {
        doc = Sys::ParseJson<Json>(text);
    } catch (const Json::exception& e) {
        // Turns the JSON library's exception into the same kind that the checks below throw, so
        // callers catch one type.
        throw Sys::FormatException(source + ": not JSON: " + e.what());
    }
    // The presence test comes before the index, because indexing a non-const JSON object by a
    // missing name would insert it.
    if (!doc.is_object() || !doc.contains("visuals") || !doc["visuals"].is_array())
        throw Sys::FormatException(source + ": expected an object with a \"visuals\" array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "$format" && it.key() != "visuals")
            Fail(source, it.key(), "unknown field");
    // "$format" may be absent; only a present value other than 1 is refused.
    if (doc.contains("$format") && doc["$format"] != 1)
        Fail(source, "$format", "only version 1 is known");
    // Taken whole or not at all.
    std::map<std::string, std::shared_ptr<Visual>> added;
    const Json& list = doc["visuals"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& v = list[i];
        const std::string place = "visuals[" + std::to_string(i) + "]";
        // `v` is const, and indexing a const JSON object requires the name to exist, so both names
        // are tested first.
        if (!v.is_object() || !v.contains("$type") || !v.contains("$asset"))
            Fail(source, place, "expected an object with \"$type\" and \"$asset\"");
        const std::string type = Text(v["$type"], source, place + ".$type");
        const std::string asset = Text(v["$asset"], source, place + ".$asset");
        // `_visuals` holds the keys of earlier documents and `added` those of this one, so a key
        // can't be repeated within a file or across files.
        if (asset.empty() || _visuals.count(asset) || added.count(asset))
            Fail(source, place + ".$asset", "'" + asset + "' is empty or used twice");
        std::shared_ptr<Visual> visual = ReadVisual(type, v, source, place);
        if (!visual)
            Fail(source, place + ".$type", "unknown visual kind '" + type + "'");
        added.emplace(asset, std::move(visual));
    }
    // The keys were checked against `_visuals` above, so every record moves over and none is left
    // behind in `added`.
    _visuals.merge(added);
}

// Replaces a record already held under the key, where AddDocument would refuse it.
void VisualCatalog::Add(const std::string& assetKey, std::shared_ptr<Visual> visual)
{
    _visuals[assetKey] = std::move(visual);
}

std::shared_ptr<Visual> VisualCatalog::Find(const std::string& assetKey) const
{
    auto it = _visuals.find(assetKey);
    return it == _visuals.end() ? nullptr : it->second;
}

// Replaces the catalogue for the whole process. A lookup already under way finishes on the old
// one, which its own pointer keeps alive, and records handed out before stay valid. A null
// catalogue makes every lookup answer null.
void RaidVisualExtensions::SetCatalog(std::shared_ptr<const VisualCatalog> catalog)
{
    std::lock_guard guard(Holder().lock);
    Holder().catalog = std::move(catalog);
}

std::shared_ptr<CardVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Card* i) { return VisualOf<CardVisual>(i); }
std::shared_ptr<PotionVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Potion* i) { return VisualOf<PotionVisual>(i); }
std::shared_ptr<RelicVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Relic* i) { return VisualOf<RelicVisual>(i); }
std::shared_ptr<BuffVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Buff* i) { return VisualOf<BuffVisual>(i); }
std::shared_ptr<BuildingVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Building* i) { return VisualOf<BuildingVisual>(i); }
// Creatures and heroes share one kind of record.
std::shared_ptr<FighterVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Creature* i) { return VisualOf<FighterVisual>(i); }
std::shared_ptr<FighterVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Hero* i) { return VisualOf<FighterVisual>(i); }
std::shared_ptr<EventVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Event* i) { return VisualOf<EventVisual>(i); }

std::shared_ptr<Visual> RaidVisualExtensions::Find(const Platform::Logic::Resources::AssetReference* reference)
{
    if (!reference || reference->IsKeyEmpty())
        return nullptr;
    // The lock is held only while the pointer is copied. The copy keeps the catalogue alive during
    // the search, even if SetCatalog replaces it meanwhile.
    std::shared_ptr<const VisualCatalog> catalog;
    {
        std::lock_guard guard(Holder().lock);
        catalog = Holder().catalog;
    }
    return catalog ? catalog->Find(reference->AssetKey()) : nullptr;
}

} // namespace Platform::Localization::Items
