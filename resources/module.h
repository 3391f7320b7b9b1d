// The saver's identity and resources, as the platform finds them, and the
// instance the platform made of them for this run.
#pragma once
#include "platform/kernel.h"
#include "resources/resource_ids.h"

extern const ModuleDefinition g_zellvaneModule;

// Set by the program entry; the dialogs load their strings through it.
extern HINSTANCE g_instance;
void ResetModuleState();
