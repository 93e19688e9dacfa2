/*
 * Registers the abstract command and event bases and turns commands into text for logs and errors.
 * Names come from the runtime type, so a subclass prints its own name without an override. The
 * templated invokers call the cast helper when handed null or the wrong class.
 */
#include "Platform/Tidewell/World/WorldCommand.h"

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

SYS_DEFINE_TYPE(Tidewell::WorldCommand, "Tidewell.WorldCommand")
{
    t.Module("Tidewell").Abstract();
}

SYS_DEFINE_TYPE(Tidewell::WorldEvent, "Tidewell.WorldEvent")
{
    t.Module("Tidewell").Base<WorldCommand>().Abstract();
    // Registration exposes this strong reference to walks over type metadata, such as the cycle
    // search.
    t.Field("Target", &WorldEvent::Target);
}

namespace Tidewell {

std::string WorldCommand::ToString() const
{
    return GetType().Name();
}

std::string WorldCommand::GetCommandText(std::span<const std::uint8_t> data, std::int32_t offset, std::int32_t length)
{
    // Each call builds its own text: worlds on other threads dump their commands at the same time.
    std::string text = Sys::Format("{0}: {{", length);
    for (std::int32_t i = 0; i < length; ++i) {
        // Widened before adding: offset 2147483647 with i = 1 gives 2147483648 and fails the range
        // check instead of overflowing.
        const std::int64_t at = static_cast<std::int64_t>(offset) + i;
        if (at < 0 || at >= static_cast<std::int64_t>(data.size()))
            throw Sys::IndexOutOfRangeException();
        text += Sys::Format("{0:X} ", data[static_cast<std::size_t>(at)]);
    }
    text += "}";
    return text;
}

std::string WorldEvent::ToString() const
{
    std::string text = GetType().Name();
    if (Target)
        text += Sys::Format("(->{0})", Target->Id());
    return text;
}

namespace Detail {

void ThrowCommandCast(const WorldCommand* cmd, const Sys::TypeInfo& expected)
{
    // A null command has no type to ask, so the message says 'null'.
    const std::string from = cmd != nullptr ? cmd->GetType().FullName() : std::string("null");
    throw Sys::InvalidCastException(Sys::Format("Unable to cast object of type '{0}' to type '{1}'.", from,
                                              expected.FullName()));
}

} // namespace Detail

} // namespace Tidewell
