// One saver per display: the running saver owns the X selection
// _ZELLVANE_SAVER_<screen>. The server drops a selection with its owner's
// connection, so the claim never outlives a saver that crashed.
#include <cstdio>

#include "platform/x11/x11_internal.h"

namespace {

Window g_owner = 0;
Atom g_selection = 0;

}  // namespace

bool ClaimSaverSelection(bool* otherSaverRunning) {
    *otherSaverRunning = false;
    char name[48];
    std::snprintf(name, sizeof name, "_ZELLVANE_SAVER_%d", g_x11.screen);
    g_selection = XInternAtom(g_x11.display, name, False);
    g_owner = XCreateWindow(g_x11.display, g_x11.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    if (!g_selection || !g_owner) return false;
    // Looked at and taken with the server held, so two savers starting
    // together cannot both see it free.
    XGrabServer(g_x11.display);
    Window current = XGetSelectionOwner(g_x11.display, g_selection);
    if (current == None) XSetSelectionOwner(g_x11.display, g_selection, g_owner, CurrentTime);
    XUngrabServer(g_x11.display);
    XSync(g_x11.display, False);
    if (current != None) {
        *otherSaverRunning = true;
        return true;
    }
    return XGetSelectionOwner(g_x11.display, g_selection) == g_owner;
}

// The selection carries no data: a client asking for it is told so at once.
bool HandleSelectionEvent(const XEvent& event) {
    if (event.type == SelectionClear) return true;
    if (event.type != SelectionRequest) return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    XSendEvent(g_x11.display, request.requestor, False, 0, &reply);
    return true;
}

void ReleaseSaverSelection() {
    if (g_owner) XDestroyWindow(g_x11.display, g_owner);
    g_owner = 0;
    g_selection = 0;
}
