// What the ways of watching for idleness share. Only platform/wayland/ includes it.
#pragma once
#include <string>

#include "platform/wayland/idle_watch.h"

struct IdleWay {
    const char* name;
    // False with *why empty when this way does not exist in the session
    // or wakeFd became readable.
    bool (*Start)(uint32_t seconds, int wakeFd, std::string* why);
    bool (*Prepare)(int* fd, short* events);
    bool (*Dispatch)(short revents);
    void (*Stop)();
};

extern const IdleWay g_waylandIdle;  // idle_watch_wayland.cpp
extern const IdleWay g_mutterIdle;   // idle_watch_mutter.cpp

void QueueIdleEvent(IdleEvent event);
// Whether the descriptor has something to read now.
bool Readable(int fd);
