// The dialog templates: the configuration dialog (2003) and the About box.
#pragma once
#include <cstddef>

#include "platform/dialog.h"

constexpr size_t kZellvaneDialogCount = 2;
extern const DialogTemplate* const g_zellvaneDialogs[kZellvaneDialogCount];
