// A clean run for a test: the whole program as at start, on a headless
// screen of the given size, with an empty profile in memory and the saver's
// instance made. Everything is given back when it goes, so a test that
// loops over cases makes one per case, or calls StartOver.
#pragma once
#include <gtest/gtest.h>

#include "host/saver_host.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/module.h"

class CleanRun {
public:
    explicit CleanRun(int32_t width = 16, int32_t height = 12) : width_(width), height_(height) { Start(); }
    ~CleanRun() { Finish(); }
    CleanRun(const CleanRun&) = delete;
    CleanRun& operator=(const CleanRun&) = delete;

    void StartOver() {
        Finish();
        Start();
    }

private:
    void Start() {
        if (!StartHeadless(width_, height_)) ADD_FAILURE() << "no virtual screen of " << width_ << "x" << height_;
        ResetProgramState();
        ClearMemoryProfiles();
        UseProfileStore(&g_memoryProfileStore);
        g_instance = StartModule(&g_zellvaneModule);
    }
    void Finish() {
        SetHeadlessDialogUser(nullptr, nullptr);
        SetLocalHeapFailing(false);
        StopHeadless();
        ResetProgramState();
        UseProfileStore(&g_fileProfileStore);
        ClearMemoryProfiles();
    }

    int32_t width_, height_;
};

// The fixture of every test that runs any of the saver: a clean run each.
class RunTest : public testing::Test {
protected:
    explicit RunTest(int32_t width = 16, int32_t height = 12) : run_(width, height) {}
    void StartOver() { run_.StartOver(); }

    CleanRun run_;
};
