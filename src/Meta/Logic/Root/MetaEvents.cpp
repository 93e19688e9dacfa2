#include "Meta/Logic/Root/MetaEvents.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::MetaEvent, "Vorlenmark.Meta.MetaEvent") { t.Module("Meta.Logic").Base<Tidewell::WorldEvent>(); }

SYS_DEFINE_TYPE(Meta::WalletChangedEvent, "Vorlenmark.Meta.WalletChangedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Changes", &Meta::WalletChangedEvent::Changes);
    t.Field("Location", &Meta::WalletChangedEvent::Location);
}
