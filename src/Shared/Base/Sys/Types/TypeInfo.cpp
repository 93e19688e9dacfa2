/*
 * Answers questions about registered types at run time and acts on values known only as a void
 * pointer plus a TypeInfo. The registration tables supply function pointers and member lists; the
 * methods here walk them, check arguments and then call through. Relations come first: BaseType
 * chains and interface lists answer assignability, while CastTo follows the base links and moves
 * the pointer along. Boxed calls on methods and properties use that cast to reach the declaring
 * class. Types are compared by address, since each has a single TypeInfo. Value types work through
 * _valueOps and object classes through _objectOps, and that split decides which creation calls
 * apply.
 */
#include "Shared/Base/Sys/Types/TypeInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Sys {

namespace {

using Detail::MetadataAccess;

void AddUnique(std::vector<const TypeInfo*>& list, const TypeInfo* type)
{
    // A linear search keeps the order in which types were first met, which a set would lose.
    if (std::find(list.begin(), list.end(), type) == list.end())
        list.push_back(type);
}

void CollectInterfaces(const TypeInfo& type, std::vector<const TypeInfo*>& out);

// The match goes by assignability, so asking for a base attribute type also finds an attribute of
// a derived type. The first match in registration order wins. The returned pointer is borrowed
// from the shared_ptr in the list.
const Attribute* FindIn(std::span<const std::shared_ptr<const Attribute>> attributes, const TypeInfo& type)
{
    for (const auto& a : attributes)
        if (a->GetType().IsAssignableTo(type))
            return a.get();
    return nullptr;
}

// The instance of `declaring` inside a boxed target (a reference of a subclass, or a value).
void* TargetIn(const Box& target, const TypeInfo& declaring)
{
    // A null box gives a null pointer here, not an exception, so callers that need an instance
    // test IsNull first.
    if (target.IsNull())
        return nullptr;
    void* instance = const_cast<void*>(target.Data());
    // A reference may hold a subclass, and CastTo then yields the address of the declaring part
    // inside it. A boxed value has no such conversion: its type has to be the declaring type
    // itself.
    void* p = target.IsReference() ? target.Type()->CastTo(instance, declaring)
                                   : (target.Type() == &declaring ? instance : nullptr);
    if (!p)
        throw ArgumentException("Object does not match target type.");
    return p;
}

[[noreturn]] void ThrowNoConstructor(const TypeInfo& type, const char* which)
{
    throw NotSupportedException(std::string("No ") + which + " constructor defined for type '" + type.FullName() +
                                "'.");
}

// The integer text of an enumeration value of the given width and signedness.
std::string IntegerText(std::uint64_t bits, std::size_t size, bool isSigned)
{
    // Shifting up drops everything above the enumeration's width, and shifting back down fills
    // with the sign bit or with zeros. For one byte holding 0xFF the shift is 56: signed gives
    // "-1", unsigned gives "255". The size must be 1 to 8, as a shift by 64 is undefined.
    const int shift = static_cast<int>(64 - 8 * size);
    if (isSigned) {
        const auto value = static_cast<std::int64_t>(bits << shift) >> shift;
        return std::to_string(value);
    }
    return std::to_string((bits << shift) >> shift);
}

std::string_view Trim(std::string_view s)
{
    // The list of blanks is fixed, so the result does not depend on the locale as std::isspace
    // would. The returned view points into the caller's text, and text of blanks alone comes back
    // empty.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// ---- FieldInfo, MethodInfo, PropertyInfo ----

const Attribute* FieldInfo::FindAttribute(const TypeInfo& attributeType) const
{
    return FindIn(_attributes, attributeType);
}

// The raw target goes through unchecked: it must already point at the declaring type's part of the
// object. The overload taking a Box does that conversion.
Box MethodInfo::Invoke(void* target, std::span<const Box> args) const { return _invoke(*this, target, args); }

Box MethodInfo::Invoke(const Box& target, std::span<const Box> args) const
{
    // A static method has no instance, so whatever the box holds is ignored, even a null or a
    // value of another type.
    if (_isStatic)
        return _invoke(*this, nullptr, args);
    // This test must come before TargetIn, which would turn a null box into a null instance and
    // let the call go ahead with it.
    if (target.IsNull())
        Detail::ThrowNullTarget();
    return _invoke(*this, TargetIn(target, *_declaring), args);
}

Box PropertyInfo::GetValue(const Box& target) const
{
    if (_isStatic)
        return _get(*this, nullptr);
    if (target.IsNull())
        Detail::ThrowNullTarget();
    return _get(*this, TargetIn(target, *_declaring));
}

void PropertyInfo::SetValue(void* target, const Box& value) const
{
    // A property registered without a setter is read-only, and writing to it is reported as an
    // exception. As with the raw Invoke, the target is not checked against the declaring type.
    if (!_set)
        throw ArgumentException("Property set method not found.");
    _set(*this, target, value);
}

// ---- ContainerInfo ----

namespace {
template <class F>
F Need(F op)
{
    // A container kind leaves the operations it does not support null in its table. Asking for one
    // is a mistake in the calling code, hence an assertion and not an exception about the data.
    SYS_ASSERT(op != nullptr, "the container kind has no such operation");
    return op;
}

void CheckIndex(std::size_t index, std::int32_t count)
{
    // The index is unsigned, so a negative number converted by a caller arrives as a huge value
    // and fails this same comparison. With a count of 3, indices 0 to 2 pass.
    if (index >= static_cast<std::size_t>(count))
        throw ArgumentOutOfRangeException(
            "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}
} // namespace

void ContainerInfo::ForEach(const void* c, FunctionRef<void(const void*)> visit) const { Need(_ops.forEach)(c, visit); }

void ContainerInfo::ForEachEntry(const void* c, FunctionRef<void(const void*, const void*)> visit) const
{
    Need(_ops.forEachEntry)(c, visit);
}

void* ContainerInfo::At(void* c, std::size_t index) const
{
    // The operation is looked up before the index is checked, so a container kind without indexing
    // is reported as such and not as a bad index.
    auto op = Need(_ops.at);
    CheckIndex(index, Count(c));
    return op(c, index);
}

void ContainerInfo::Set(void* c, std::size_t index, const void* element) const
{
    auto op = Need(_ops.set);
    CheckIndex(index, Count(c));
    op(c, index, element);
}

void* ContainerInfo::AddDefault(void* c) const { return Need(_ops.addDefault)(c); }

bool ContainerInfo::Add(void* c, const void* element) const { return Need(_ops.add)(c, element); }

bool ContainerInfo::AddValue(void* c, const Box& element) const { return Need(_ops.addBox)(c, element); }

void ContainerInfo::Insert(void* c, std::size_t index, const void* element) const
{
    auto op = Need(_ops.insert);
    // Unlike At and Set, an index equal to the count is accepted and means appending: with 3
    // elements, 0 to 3 pass and 4 throws.
    if (index > static_cast<std::size_t>(Count(c)))
        throw ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
    op(c, index, element);
}

void ContainerInfo::Resize(void* c, std::size_t length) const { Need(_ops.resize)(c, length); }

bool ContainerInfo::TryAdd(void* c, const void* key, const void* value) const
{
    return Need(_ops.tryAdd)(c, key, value);
}

bool ContainerInfo::TryAddValues(void* c, const Box& key, const Box& value) const
{
    return Need(_ops.tryAddBoxes)(c, key, value);
}

void* ContainerInfo::Find(void* c, const void* key) const { return Need(_ops.find)(c, key); }

bool ContainerInfo::Contains(const void* c, const void* key) const { return Need(_ops.contains)(c, key); }

bool ContainerInfo::Remove(void* c, const void* key) const { return Need(_ops.remove)(c, key); }

// ---- TypeInfo: relations ----

namespace {
// Calls back into Interfaces, so the two recurse together up through parent interfaces and base
// classes. AddUnique keeps an interface reached by several paths from appearing twice.
void CollectInterfaces(const TypeInfo& type, std::vector<const TypeInfo*>& out)
{
    for (const auto* i : type.Interfaces())
        AddUnique(out, i);
}
} // namespace

std::vector<const TypeInfo*> TypeInfo::Interfaces() const
{
    // The list is built anew on each call. Each declared interface comes first, followed by those
    // it extends, then those of the base class. If C declares IX, IX extends IY, and C's base
    // declares IY and IZ, the result is IX, IY, IZ.
    std::vector<const TypeInfo*> out;
    for (TypeGetter get : _interfaces) {
        const TypeInfo& i = get();
        AddUnique(out, &i);
        CollectInterfaces(i, out);
    }
    if (const TypeInfo* base = BaseType())
        CollectInterfaces(*base, out);
    return out;
}

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const
{
    // The walk starts at the base, so a type is not a subclass of itself. Interfaces are not on
    // this chain; IsAssignableTo handles them.
    for (const TypeInfo* b = BaseType(); b; b = b->BaseType())
        if (b == &other)
            return true;
    return false;
}

bool TypeInfo::IsAssignableTo(const TypeInfo& other) const
{
    // Object accepts every type, value types and interfaces included, although their BaseType
    // chain need not lead to it.
    if (this == &other || &other == &TypeOf<Object>())
        return true;
    if (other.IsInterface()) {
        const auto all = Interfaces();
        return std::find(all.begin(), all.end(), &other) != all.end();
    }
    return IsSubclassOf(other);
}

void* TypeInfo::CastTo(void* instance, const TypeInfo& target) const
{
    if (this == &target)
        return instance;
    // A base can lie at another offset inside the object, so each link adjusts the pointer before
    // the search goes on from that base. Suppose C at address 1000 has bases A at offset 0 and B
    // at offset 16: a cast to B fails through A, then returns 1016 through B. The search is depth
    // first, the first path that succeeds wins, and null means the target is not among the bases.
    for (const auto& link : _links)
        if (void* found = link.type().CastTo(link.upcast(instance), target))
            return found;
    return nullptr;
}

std::vector<const TypeInfo*> TypeInfo::ImplicitTypes() const
{
    std::vector<const TypeInfo*> out;
    out.reserve(_implicitTypes.size());
    for (TypeGetter get : _implicitTypes)
        out.push_back(&get());
    return out;
}

const Attribute* TypeInfo::FindAttribute(const TypeInfo& attributeType) const
{
    return FindIn(_attributes, attributeType);
}

// ---- TypeInfo: members ----

const FieldInfo* TypeInfo::FindField(std::string_view name) const
{
    // The type's own instance fields match whatever their access, but inherited ones must be
    // public. An own private field therefore hides a public base field of the same name.
    for (const auto& f : _fields)
        if (!f.IsStatic() && f.Name() == name)
            return &f;
    for (const TypeInfo* b = BaseType(); b; b = b->BaseType())
        for (const auto& f : b->Fields())
            if (!f.IsStatic() && f.IsPublic() && f.Name() == name)
                return &f;
    return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name) const
{
    // Collects every overload, most derived type first, without filtering by access or signature.
    // A method registered again in a derived class appears beside the base's entry, so a caller
    // wanting the override takes the earlier one.
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t; t = t->BaseType())
        for (const auto& m : t->Methods())
            if (m.Name() == name)
                out.push_back(&m);
    return out;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->BaseType())
        for (const auto& p : t->Properties())
            if (p.Name() == name)
                return &p;
    return nullptr;
}

const ConstructorInfo* TypeInfo::FindConstructor(std::span<const TypeInfo* const> parameterTypes) const
{
    // Parameter types must be identical, with no conversion or base class considered. An empty
    // span finds the parameterless constructor.
    for (const auto& c : _constructors) {
        const auto params = c.Parameters();
        if (params.size() != parameterTypes.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < params.size() && same; ++i)
            same = &params[i].Type() == parameterTypes[i];
        if (same)
            return &c;
    }
    return nullptr;
}

// ---- TypeInfo: enumerations ----

std::uint64_t TypeInfo::ReadEnum(const void* value) const
{
    SYS_ASSERT(IsEnum(), "ReadEnum takes an enumeration");
    std::uint64_t bits = 0;
    std::memcpy(&bits, value, _enumSize); // little-endian: the low bytes
    // Sign extension gives a negative value one 64-bit form whatever the width: -1 in one byte is
    // read as 0xFF and becomes all ones. TryParseEnum produces the same form for "-1", so the two
    // can be compared.
    if (_enumSigned && _enumSize < 8) {
        const int shift = static_cast<int>(64 - 8 * _enumSize);
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(bits << shift) >> shift);
    }
    return bits;
}

void TypeInfo::WriteEnum(void* value, std::uint64_t bits) const
{
    SYS_ASSERT(IsEnum(), "WriteEnum takes an enumeration");
    // Copies the low bytes and drops the rest without a range check: 0x1FF written to a one-byte
    // enumeration stores 0xFF.
    std::memcpy(value, &bits, _enumSize);
}

std::string TypeInfo::FormatEnum(std::uint64_t bits) const
{
    SYS_ASSERT(IsEnum(), "FormatEnum takes an enumeration");
    if (!IsFlagsEnum()) {
        // The comparison covers all 64 bits, so a negative value must be sign-extended as ReadEnum
        // returns it. When members share a value, the first registered gives the name; a value
        // with no member becomes its number.
        for (const auto& m : _members)
            if (m.Value == bits)
                return m.Name;
        return IntegerText(bits, _enumSize, _enumSigned);
    }
    // The runtime's flags text: members by ascending value, taken greedily from the largest.
    // Up to 64 members (every enumeration so far) are ordered in a small array on the stack and
    // the members taken kept in one mask, so a text costs no allocation.
    if (_members.size() <= 64) {
        std::array<std::uint8_t, 64> order; // member indices by ascending value, stable
        const std::size_t count = _members.size();
        for (std::size_t i = 0; i < count; ++i) {
            // An insertion sort; the strict comparison leaves members of equal value in
            // registration order, matching the stable_sort used for larger enumerations.
            std::size_t at = i;
            for (; at > 0 && _members[order[at - 1]].Value > _members[i].Value; --at)
                order[at] = order[at - 1];
            order[at] = static_cast<std::uint8_t>(i);
        }
        const auto member = [&](std::size_t rank) -> const EnumMember& { return _members[order[rank]]; };
        // Zero needs its own answer, since the loop below would take no member for it and leave
        // the text empty.
        if (bits == 0)
            return count != 0 && member(0).Value == 0 ? member(0).Name : "0";
        std::uint64_t rest = bits;
        std::uint64_t taken = 0; // by rank
        // With A=1, B=2, AB=3 and C=4, the value 7 takes C, then AB, and nothing is left for B or
        // A: the text is "AB, C". Of members sharing a nonzero value, the last registered is met
        // first and taken, the reverse of the choice for plain enumerations.
        for (std::size_t rank = count; rank-- > 0;) {
            const std::uint64_t v = member(rank).Value;
            // A zero member passes the mask test for any value, so without this stop its name
            // would be added to the text.
            if (rank == 0 && v == 0)
                break;
            if ((rest & v) == v) {
                rest -= v;
                taken |= std::uint64_t{1} << rank;
            }
        }
        // Bits that no member covers turn the whole value into a number, with no partial list of
        // names: with A=1 and B=2, the value 5 gives "5".
        if (rest != 0)
            return IntegerText(bits, _enumSize, _enumSigned);
        std::string text;
        for (std::size_t rank = 0; rank < count; ++rank)
            if ((taken >> rank & 1u) != 0) {
                if (!text.empty())
                    text += ", ";
                text += member(rank).Name;
            }
        return text;
    }
    // The same algorithm for enumerations whose ranks do not fit a 64-bit mask. Both branches must
    // give the same text, so a change to one belongs in the other too.
    std::vector<const EnumMember*> sorted;
    sorted.reserve(_members.size());
    for (const auto& m : _members)
        sorted.push_back(&m);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EnumMember* a, const EnumMember* b) { return a->Value < b->Value; });
    if (bits == 0)
        return !sorted.empty() && sorted.front()->Value == 0 ? sorted.front()->Name : "0";
    std::uint64_t rest = bits;
    std::vector<const EnumMember*> taken;
    for (std::size_t i = sorted.size(); i-- > 0;) {
        if (i == 0 && sorted[0]->Value == 0)
            break;
        const std::uint64_t v = sorted[i]->Value;
        if ((rest & v) == v) {
            rest -= v;
            taken.push_back(sorted[i]);
        }
    }
    if (rest != 0)
        return IntegerText(bits, _enumSize, _enumSigned);
    std::string text;
    // Members were taken from the largest down, so walking backwards lists them in ascending
    // order.
    for (std::size_t i = taken.size(); i-- > 0;) {
        text += taken[i]->Name;
        if (i != 0)
            text += ", ";
    }
    return text;
}

bool TypeInfo::TryParseEnum(std::string_view text, std::uint64_t& bits) const
{
    SYS_ASSERT(IsEnum(), "TryParseEnum takes an enumeration");
    text = Trim(text);
    if (text.empty())
        return false;
    // Text starting with a digit or sign is read as a number and may name a value that has no
    // member. Mixed text such as "1,A" is refused, because parsing stops at the comma.
    if ((text.front() >= '0' && text.front() <= '9') || text.front() == '-' || text.front() == '+') {
        const int width = static_cast<int>(8 * _enumSize);
        // std::from_chars does not accept a leading plus, so it is removed first. A minus is
        // accepted for signed enumerations and makes an unsigned one fail.
        std::string_view digits = text.front() == '+' ? text.substr(1) : text;
        if (_enumSigned) {
            std::int64_t v = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            // The full width is treated apart because the shifts below would overflow at 64 bits.
            // For one byte the limits are -128 and 127.
            const std::int64_t lo = width == 64 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << (width - 1));
            const std::int64_t hi = width == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (width - 1)) - 1;
            if (ec != std::errc() || end != digits.data() + digits.size() || v < lo || v > hi)
                return false;
            bits = static_cast<std::uint64_t>(v);
        } else {
            std::uint64_t v = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            const std::uint64_t hi = width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
            if (ec != std::errc() || end != digits.data() + digits.size() || v > hi)
                return false;
            bits = v;
        }
        return true;
    }
    // Only flags combine names: for any other enumeration "A,B" would load as a member that no
    // one wrote.
    if (!IsFlagsEnum() && text.find(',') != std::string_view::npos)
        return false;
    std::uint64_t value = 0;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma, substr takes all the remaining text, so a single name passes through
        // the same loop. Names match exactly, case included. "A, B" with values 1 and 2 gives 3,
        // and one unknown name fails the whole text.
        const auto name = Trim(text.substr(0, comma));
        const auto it = std::find_if(_members.begin(), _members.end(), [&](const EnumMember& m) { return m.Name == name; });
        if (it == _members.end())
            return false;
        value |= it->Value;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // The result is stored last, so a failed parse leaves the caller's variable unchanged.
    bits = value;
    return true;
}

// ---- TypeInfo: instances ----

std::size_t TypeInfo::Size() const noexcept { return _valueOps ? _valueOps->size : 0; }

bool TypeInfo::CanCreate() const noexcept
{
    if (_valueOps)
        return true;
    // An abstract class is refused even if its table has a constructor function.
    return _objectOps && _objectOps->newDefault && !IsAbstract();
}

bool TypeInfo::CanCreateBlank() const noexcept
{
    if (_valueOps)
        return true;
    return _objectOps && _objectOps->newBlank && !IsAbstract();
}

Box TypeInfo::Create() const
{
    if (_valueOps)
        return Box::Make(*this, false);
    return Box::OfObject(CreateObject());
}

Box TypeInfo::CreateBlank() const
{
    // The flag passed to Box::Make is the difference from Create: true asks for the blank value.
    if (_valueOps)
        return Box::Make(*this, true);
    return Box::OfObject(CreateBlankObject());
}

std::shared_ptr<Object> TypeInfo::CreateObject() const
{
    // A value type has no Object to hand out, so the answer is null and not an exception; Create
    // handles such types by boxing them.
    if (_valueOps)
        return nullptr;
    // This check also guards the call below: a type without _objectOps or newDefault throws here
    // and does not reach a null pointer.
    if (!CanCreate())
        ThrowNoConstructor(*this, "parameterless");
    return _objectOps->newDefault();
}

std::shared_ptr<Object> TypeInfo::CreateBlankObject() const
{
    if (_valueOps)
        return nullptr;
    if (!CanCreateBlank())
        ThrowNoConstructor(*this, "blank");
    return _objectOps->newBlank();
}

void TypeInfo::ConstructAt(void* storage) const
{
    // The storage belongs to the caller, who must provide room for Size() bytes and later end the
    // instance with DestroyAt.
    SYS_ASSERT(_valueOps != nullptr, "in-place construction takes a value type");
    _valueOps->construct(storage);
}

void TypeInfo::ConstructBlankAt(void* storage) const
{
    SYS_ASSERT(_valueOps != nullptr, "in-place construction takes a value type");
    _valueOps->constructBlank(storage);
}

void TypeInfo::CopyConstructAt(void* storage, const void* from) const
{
    SYS_ASSERT(_valueOps != nullptr, "in-place construction takes a value type");
    _valueOps->copy(storage, from);
}

void TypeInfo::DestroyAt(void* storage) const
{
    SYS_ASSERT(_valueOps != nullptr, "in-place destruction takes a value type");
    _valueOps->destroy(storage);
}

bool TypeInfo::IsZero(const void* value) const
{
    SYS_ASSERT(_valueOps != nullptr, "IsZero takes a value type");
    return _valueOps->isZero(value);
}

Object* TypeInfo::ToObject(void* instance) const
{
    // The instance must point at this very type, because a void pointer carries no type to check.
    // The Object part may lie at another address, so the conversion goes through the registered
    // function; value types and types without one give null.
    return _objectOps && _objectOps->toObject ? _objectOps->toObject(instance) : nullptr;
}

void* TypeInfo::FromObject(Object* object) const
{
    return _objectOps && _objectOps->fromObject ? _objectOps->fromObject(object) : nullptr;
}

} // namespace Sys
