// Everything the installer calls of the system.
#pragma once

#include "platform/os2types.h"
#include "platform/pm.h"
#include "platform/dos.h"
#include "platform/wps.h"
#include "platform/runtime.h"
