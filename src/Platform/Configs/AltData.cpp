/*
 * Swaps values inside loaded objects according to named variants, and registers the types involved
 * for reflection. OnAfterLoad builds the lookup by name and has to run before Apply, which finds
 * requested variants only there. Apply works once: it runs the variants of the given names in
 * order or, given no list, nullifies the targets of all of them. An AltEntry finds its slot by
 * walking a dotted path from its object through fields and array elements, and keeps the resulting
 * handler for reading and writing. Failures inside a variant surface as an AltException with its
 * name and the index of the replacement.
 */
#include "Platform/Configs/AltData.h"

#include <cstdint>
#include <limits>
#include <source_location>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

SYS_DEFINE_TYPE(Platform::Resources::AltEntry, "Platform.Resources.AltEntry")
{
    t.Module("Platform.Configs").Serializable();
    t.Field("Obj", &AltEntry::Obj);
    t.Field("Path", &AltEntry::Path);
}

SYS_DEFINE_TYPE(Platform::Resources::AltReplace, "Platform.Resources.AltReplace")
{
    t.Module("Platform.Configs").Serializable();
    t.Field("Target", &AltReplace::Target);
    t.Field("Source", &AltReplace::Source);
}

SYS_DEFINE_TYPE(Platform::Resources::AltVariant, "Platform.Resources.AltVariant")
{
    t.Module("Platform.Configs").Serializable();
    t.Field("Name", &AltVariant::Name);
    t.Field("Replaces", &AltVariant::Replaces);
}

SYS_DEFINE_TYPE(Platform::Resources::AltData, "Platform.Resources.AltData")
{
    t.Module("Platform.Configs").Base<Resource>();
    t.Field("Variants", &AltData::Variants);
}

namespace Platform::Resources {

namespace {

constexpr std::string_view kNullReference = "Object reference not set to an instance of an object.";

const Core::RefModule& AltDataModule()
{
    static const Core::RefModule module("AltData", "Platform/Configs/AltData");
    return module;
}

// The default argument is evaluated at the call site, so the logged line is the caller's. The
// method name is fixed to "Apply", so calls from elsewhere would be logged under the wrong name.
void LogApply(std::string_view content, std::source_location loc = std::source_location::current())
{
    Core::Log::Write(Core::ELogLevel::Message, content, AltDataModule(), "Apply", static_cast<std::int32_t>(loc.line()));
}

std::string Prop(std::string_view what, std::size_t index) { return "prop[" + std::to_string(index) + "] " + std::string(what); }

// The index of the element segment "data[N]" (found anywhere in the segment), or none when the
// segment has no such part. A number beyond the 32-bit range is an Sys::OverflowException.
std::optional<std::size_t> MatchDataIndex(std::string_view segment)
{
    constexpr std::string_view open = "data[";
    // A candidate without digits or without the closing bracket is passed over and the search goes
    // on one character later: "data[12]" gives 12, and "data[]data[3]" gives 3.
    for (std::size_t at = segment.find(open); at != std::string_view::npos; at = segment.find(open, at + 1)) {
        std::size_t i = at + open.size();
        const std::size_t digits = i;
        while (i < segment.size() && segment[i] >= '0' && segment[i] <= '9')
            ++i;
        if (i == digits || i >= segment.size() || segment[i] != ']')
            continue;
        std::int64_t value = 0;
        for (std::size_t d = digits; d < i; ++d) {
            value = value * 10 + (segment[d] - '0');
            // Checked after each digit, so the 64-bit value cannot overflow however long the
            // number is: 2147483647 passes, 2147483648 throws.
            if (value > std::numeric_limits<std::int32_t>::max())
                throw Sys::OverflowException("Value was either too large or too small for an Int32.");
        }
        return static_cast<std::size_t>(value);
    }
    return std::nullopt;
}

// The place of a value read from a field or element storage: the referenced object for a
// reference, the storage itself for a value (so changes reach the owner).
std::optional<AltEntry::Place> PlaceOf(const Sys::StorageOps& ops, const Sys::Box& owner, void* storage)
{
    // The owner is handed on unchanged, so a chain of nested inline values still ends at an
    // address within the original object.
    if (ops.storage == Sys::FieldStorage::Value)
        return AltEntry::Place{owner, storage, &ops.type()};
    Sys::Box value = ops.get(storage);
    if (value.IsNull())
        return std::nullopt;
    // A reference: the object itself. An untyped slot holding a value: its copy (there is no
    // address of a value inside a box that stays valid).
    void* address = value.Data();
    const auto* type = value.Type();
    return AltEntry::Place{std::move(value), address, type};
}

const Sys::FieldInfo* FindPublicField(const Sys::TypeInfo& type, std::string_view name)
{
    // Searches from the most derived type towards its bases, so a derived field hides a public
    // base field of the same name.
    for (const auto* t = &type; t; t = t->BaseType())
        for (const auto& field : t->Fields())
            if (field.IsPublic() && field.Name() == name)
                return &field;
    return nullptr;
}

} // namespace

// ---- AltEntry::ResourceHandler ----

Sys::Box AltEntry::ResourceHandler::Value() const { throw Sys::NotImplementedException(); }
void AltEntry::ResourceHandler::SetValue(const Sys::Box&) { throw Sys::NotImplementedException(); }
void AltEntry::ResourceHandler::Nullify() { throw Sys::NotImplementedException(); }
std::optional<AltEntry::Place> AltEntry::ResourceHandler::Current() const { throw Sys::NotImplementedException(); }

// ---- AltEntry::FieldHandler ----

AltEntry::FieldHandler::FieldHandler(Place obj, std::string_view fieldName) : _obj(std::move(obj))
{
    _field = FindPublicField(*_obj.Type, fieldName);
    if (!_field)
        throw Sys::Exception("field not found: " + std::string(fieldName));
    const auto& declaring = _field->DeclaringType();
    // An inherited field is accessed through the part of the object that declares it, whose
    // address may differ from that of the whole object, hence the cast.
    _declaring = &declaring == _obj.Type ? _obj.Address : _obj.Type->CastTo(_obj.Address, declaring);
    if (!_declaring)
        throw Sys::InvalidCastException("field not found: " + std::string(fieldName));
}

Sys::Box AltEntry::FieldHandler::Value() const { return _field->GetValue(_declaring); }

void AltEntry::FieldHandler::SetValue(const Sys::Box& value) { _field->SetValue(_declaring, value); }

void AltEntry::FieldHandler::Nullify() { _field->SetValue(_declaring, Sys::Box()); }

std::optional<AltEntry::Place> AltEntry::FieldHandler::Current() const
{
    return PlaceOf(_field->Ops(), _obj.Owner, _field->Address(_declaring));
}

// ---- AltEntry::ArrayIndexHandler ----

void* AltEntry::ArrayIndexHandler::Element() const
{
    // The bound is checked and the address looked up on each access, because the container may
    // have changed since the handler was built. With three elements, index 2 is the last one
    // accepted.
    const auto* container = _array.Type->Container();
    if (_index >= static_cast<std::size_t>(container->Count(_array.Address)))
        throw Sys::IndexOutOfRangeException();
    return container->At(_array.Address, _index);
}

Sys::Box AltEntry::ArrayIndexHandler::Value() const { return _array.Type->Container()->Element().get(Element()); }

void AltEntry::ArrayIndexHandler::SetValue(const Sys::Box& value)
{
    _array.Type->Container()->Element().set(Element(), value);
}

void AltEntry::ArrayIndexHandler::Nullify() { _array.Type->Container()->Element().set(Element(), Sys::Box()); }

std::optional<AltEntry::Place> AltEntry::ArrayIndexHandler::Current() const
{
    return PlaceOf(_array.Type->Container()->Element(), _array.Owner, Element());
}

// ---- AltEntry ----

AltEntry::~AltEntry() = default;

// The handler is built on first use and then kept, so later changes to Obj or Path have no effect.
// References along the path are followed at that moment too: if one is replaced afterwards, the
// handler still points into the old object. A failed build stores nothing, and the next call tries
// again.
AltEntry::IHandler& AltEntry::Handler()
{
    if (!_handler)
        _handler = CreateHandler();
    return *_handler;
}

std::unique_ptr<AltEntry::IHandler> AltEntry::CreateHandler() const
{
    if (!Obj)
        throw Sys::Exception("object: null");
    if (Path.empty())
        return std::make_unique<ResourceHandler>(Obj);

    std::vector<std::string_view> segments;
    // Splits at each dot and keeps empty segments, so "a..b" gives "a", "" and "b". The views
    // point into Path, which must not change while they are in use.
    for (std::string_view rest = Path;;) {
        const auto dot = rest.find('.');
        segments.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }

    try {
        Sys::Box root = Sys::Box::From(Obj);
        void* address = root.Data();
        const auto* type = root.Type();
        std::unique_ptr<IHandler> handler =
            std::make_unique<FieldHandler>(Place{std::move(root), address, type}, segments[0]);
        // For "Items.Array.data[2].Icon", the first handler stands for Items, "Array" and
        // "data[2]" together give the element at index 2, and the last handler stands for Icon in
        // that element. Current() is called only on the handlers before the last, so the final
        // slot may hold null and still be written, whereas a null on the way there fails.
        for (std::size_t i = 1; i < segments.size(); ++i) {
            const auto current = handler->Current();
            if (segments[i] == "Array") {
                if (!current || !current->Type->IsArray())
                    throw Sys::Exception(Prop("is not array", i));
                // "Array" uses up two segments, so the messages below count the one after it.
                ++i;
                if (i == segments.size())
                    throw Sys::Exception(Prop("array cannot be last declared", i));
                const auto index = MatchDataIndex(segments[i]);
                if (!index)
                    throw Sys::Exception(Prop("array data is not found", i));
                handler = std::make_unique<ArrayIndexHandler>(*current, *index);
            } else {
                if (!current)
                    throw Sys::Exception(std::string(kNullReference));
                handler = std::make_unique<FieldHandler>(*current, segments[i]);
            }
        }
        return handler;
    } catch (const std::exception& e) {
        // Adds the whole path to the message, since the inner errors know just a segment or a
        // field name.
        throw Sys::Exception(Path + " failed to parse: " + e.what());
    }
}

// ---- AltVariant ----

void AltVariant::Apply()
{
    // Replacements run in order and each resolves its entries only at its turn, so a later one can
    // see what an earlier one wrote. Nothing is rolled back: a failure at index 2 leaves 0 and 1
    // applied.
    for (std::size_t i = 0; i < Replaces.Length(); ++i) {
        try {
            const auto& replace = Replaces[i];
            if (!replace || !replace->Target || !replace->Source)
                throw Sys::Exception("replace: null");
            // The target is resolved before the source is read, so a bad target path is the error
            // reported when both are bad.
            auto& target = replace->Target->Handler();
            const Sys::Box value = replace->Source->Handler().Value();
            target.SetValue(value);
        } catch (const std::exception& e) {
            throw AltException("AltVariant(" + Name + ")[" + std::to_string(i) + "] apply failed: " + e.what());
        }
    }
}

void AltVariant::NullifyTargets()
{
    for (std::size_t i = 0; i < Replaces.Length(); ++i) {
        try {
            const auto& replace = Replaces[i];
            // Only the target is required here; a replacement without a source can still be
            // nullified.
            if (!replace || !replace->Target)
                throw Sys::Exception("replace: null");
            replace->Target->Handler().Nullify();
        } catch (const std::exception& e) {
            throw AltException("AltVariant(" + Name + ")[" + std::to_string(i) + "] nullify failed: " + e.what());
        }
    }
}

// ---- AltData ----

void AltData::OnAfterLoad()
{
    // Filled locally and moved in at the end, so a variant without a name leaves the previous
    // lookup untouched.
    Sys::Dictionary<std::string, std::shared_ptr<AltVariant>> cache;
    for (const auto& variant : Variants) {
        if (!variant || variant->Name.empty())
            throw Sys::ArgumentNullException("key");
        cache.Add(variant->Name, variant);
    }
    _variantsCache = std::move(cache);
}

std::shared_ptr<AltVariant> AltData::Find(std::string_view altName) const
{
    const auto* found = _variantsCache.Find(std::string(altName));
    return found ? *found : nullptr;
}

void AltData::Apply(const std::optional<std::vector<std::string>>& alts)
{
    if (_isApplied)
        throw AltException("Multiple apply attempt");
    // Set before any work, so an attempt that throws halfway counts too and cannot be repeated.
    _isApplied = true;
    // An empty list differs from an absent one: it applies nothing and leaves the targets as they
    // are, while an absent list nullifies them.
    if (alts) {
        _appliedAlts = *alts;
        for (const auto& name : *alts) {
            // Names without a variant are skipped silently, though they stay in _appliedAlts. When
            // two variants write the same target, the later name wins.
            if (const auto variant = Find(name)) {
                LogApply(name);
                variant->Apply();
            }
        }
        return;
    }
    LogApply("nullify all variant targets");
    for (const auto& variant : Variants)
        if (variant)
            variant->NullifyTargets();
}

} // namespace Platform::Resources
