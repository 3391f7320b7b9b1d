#include "platform/backend.h"

const PlatformBackend* g_backend = nullptr;

void InstallBackend(const PlatformBackend* backend) { g_backend = backend; }
