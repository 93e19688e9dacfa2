/*
 * Registers the common parent of the meta events with the type system.
 */
#include "Meta/Logic/Base/MetaEvent.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::MetaEvent, "Vorlenmark.Meta.MetaEvent") { t.Module("Meta.Logic").Base<Tidewell::WorldEvent>(); }
