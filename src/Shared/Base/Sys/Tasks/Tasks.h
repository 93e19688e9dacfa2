#pragma once
// The whole task layer; docs/async.md describes the model.

#include "Shared/Base/Sys/Tasks/AsyncSemaphore.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Delay.h"
#include "Shared/Base/Sys/Tasks/ExecutionContext.h"
#include "Shared/Base/Sys/Tasks/MainDispatcher.h"
#include "Shared/Base/Sys/Tasks/Schedule.h"
#include "Shared/Base/Sys/Tasks/SynchronizationContext.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Tasks/ThreadPool.h"
#include "Shared/Base/Sys/Tasks/UnobservedTaskException.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"
