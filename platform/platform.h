// Everything the saver's code may call of the platform.
#pragma once
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "platform/user.h"
