#pragma once
// `MetaEvent`: the base of every event the meta world sends (the world's events parent type). It
// sits below the root so that the profile's parts in folders of their own can send events.
// Registered "Vorlenmark.Meta.MetaEvent".

#include <memory>
#include <utility>

#include "Platform/Tidewell/World/WorldCommand.h"

namespace Meta {

class MetaEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(MetaEvent)

public:
    MetaEvent() noexcept = default;
    explicit MetaEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    explicit MetaEvent(std::shared_ptr<Tidewell::WorldObject> target) noexcept : WorldEvent(std::move(target)) {}
};

} // namespace Meta
