#pragma once
// The whole task layer; docs/async.md describes the model.

#include "Shared/Base/Rt/Tasks/AsyncSemaphore.h"
#include "Shared/Base/Rt/Tasks/Cancellation.h"
#include "Shared/Base/Rt/Tasks/Clock.h"
#include "Shared/Base/Rt/Tasks/Delay.h"
#include "Shared/Base/Rt/Tasks/ExecutionContext.h"
#include "Shared/Base/Rt/Tasks/MainDispatcher.h"
#include "Shared/Base/Rt/Tasks/Schedule.h"
#include "Shared/Base/Rt/Tasks/SynchronizationContext.h"
#include "Shared/Base/Rt/Tasks/Task.h"
#include "Shared/Base/Rt/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Rt/Tasks/ThreadPool.h"
#include "Shared/Base/Rt/Tasks/UnobservedTaskException.h"
#include "Shared/Base/Rt/Tasks/WhenAll.h"
