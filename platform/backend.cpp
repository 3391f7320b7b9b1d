#include "platform/backend.h"

const PlatformBackend* g_backend = nullptr;
bool g_otherSaverRunning = false;

namespace {
void (*g_noticeHandler)(const std::string&) = nullptr;
bool g_newRunAsked = false;
}

void AskForNewRun(bool again) { g_newRunAsked = again; }
bool NewRunAsked() { return g_newRunAsked; }

void InstallBackend(const PlatformBackend* backend) { g_backend = backend; }

void SetNoticeHandler(void (*handler)(const std::string& text)) { g_noticeHandler = handler; }

void Notice(const std::string& text) {
    if (g_noticeHandler) g_noticeHandler(text);
}
