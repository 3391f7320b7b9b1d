// Waits on the session bus that a time limit and the ending signals bound:
// a desktop service that never answers must not keep the saver from its
// end, nor from saying why it cannot start.
#pragma once
#include <functional>
#include <string>

#include "platform/types.h"

struct sd_bus;
struct sd_bus_message;

enum BusWait {
    BUS_DONE,
    BUS_TIMED_OUT,
    BUS_ENDED,   // an ending signal came
    BUS_BROKEN,  // the connection failed
};

// Dispatches the bus's messages until done() holds, the time is up or an
// ending signal comes. While *extra is a descriptor (not -1) it is watched
// beside the bus, and onReadable called each time it can be read or has
// closed.
BusWait WaitOnBus(sd_bus* bus, DWORD timeoutMs, const std::function<bool()>& done, const int* extra = nullptr,
                  const std::function<void()>& onReadable = {});

// Sends the method call and waits for its reply as WaitOnBus does. The bus
// delivers a method's reply only from the connection that was called.
// BUS_DONE with *reply set (the caller unrefs it), or with *error set to
// the D-Bus error's name.
BusWait CallOnBus(sd_bus* bus, sd_bus_message* call, DWORD timeoutMs, sd_bus_message** reply, std::string* error);

// The unique name (":1.42") that owns a well-known name; empty when none
// does or the bus did not say in time.
std::string BusNameOwner(sd_bus* bus, const char* name, DWORD timeoutMs);
