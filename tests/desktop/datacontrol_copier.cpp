// Puts content on a Wayland compositor's clipboard through data control, as
// clipboard tools and password managers do, offering any set of types:
//   datacontrol_copier TYPE VALUE [TYPE VALUE...]
// A VALUE of "@hang" is never written: that pipe stays open, as with a
// program that hangs. Prints "ready" once the selection is set and "sent
// TYPE" after writing each type, and serves until another selection
// replaces this one, or for 30 seconds. It uses ext_data_control_v1 where
// the compositor offers it, else the wlroots protocol (KWin 6.5 and later
// offer only the first, Debian 12's sway only the second).

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The names of the source side of one protocol.
struct Ext
{
    using Manager = ext_data_control_manager_v1;
    using Source = ext_data_control_source_v1;
    using SourceListener = ext_data_control_source_v1_listener;
    // The interface's name is compared with each global the registry announces.
    static const wl_interface *manager() { return &ext_data_control_manager_v1_interface; }
    static Source *createSource(Manager *m)
    {
        return ext_data_control_manager_v1_create_data_source(m);
    }
    static void listen(Source *s, const SourceListener *l, void *d)
    {
        ext_data_control_source_v1_add_listener(s, l, d);
    }
    static void offer(Source *s, const char *type) { ext_data_control_source_v1_offer(s, type); }
    // Each call asks for a new data device for the seat and does not keep it.
    static void select(Manager *m, wl_seat *seat, Source *s)
    {
        ext_data_control_device_v1_set_selection(
            ext_data_control_manager_v1_get_data_device(m, seat), s);
    }
};

// Mirrors Ext member by member, so setSelection<Protocol> compiles against either protocol.
struct Wlr
{
    using Manager = zwlr_data_control_manager_v1;
    using Source = zwlr_data_control_source_v1;
    using SourceListener = zwlr_data_control_source_v1_listener;
    static const wl_interface *manager() { return &zwlr_data_control_manager_v1_interface; }
    static Source *createSource(Manager *m)
    {
        return zwlr_data_control_manager_v1_create_data_source(m);
    }
    static void listen(Source *s, const SourceListener *l, void *d)
    {
        zwlr_data_control_source_v1_add_listener(s, l, d);
    }
    static void offer(Source *s, const char *type) { zwlr_data_control_source_v1_offer(s, type); }
    static void select(Manager *m, wl_seat *seat, Source *s)
    {
        zwlr_data_control_device_v1_set_selection(
            zwlr_data_control_manager_v1_get_data_device(m, seat), s);
    }
};

// Shared by the registry listener and the source listener through their user-data pointer.
struct Copier
{
    // These stay 0 until the registry announces that manager, and main treats 0 as absent.
    uint32_t extName = 0;
    uint32_t wlrName = 0;
    wl_seat *seat = nullptr;
    // A std::map, so a TYPE given twice keeps its last VALUE and types are offered in sorted
    // order.
    std::map<std::string, std::string> content;
    // Pipes of "@hang" values, kept open until the program exits.
    std::vector<int> hungPipes;
    // Set once another selection replaces this source, which ends the wait in main.
    bool cancelled = false;
};

// Only names are recorded here; binding waits until after the roundtrip, so the ext manager can be
// preferred when both are announced.
void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *copier = static_cast<Copier *>(data);
    if (std::strcmp(interface, Ext::manager()->name) == 0) {
        copier->extName = name;
    } else if (std::strcmp(interface, Wlr::manager()->name) == 0) {
        copier->wlrName = name;
    } else if (!copier->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        copier->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

void globalRemove(void *, wl_registry *, uint32_t) {}

template<typename Protocol>
void send(void *data, typename Protocol::Source *, const char *type, int32_t fd)
{
    auto *copier = static_cast<Copier *>(data);
    // A type the compositor asks for but was never offered gets an empty value, so nothing is
    // written before the pipe closes.
    const std::string &value = copier->content[type];
    if (value == "@hang") {
        copier->hungPipes.push_back(fd);
        return;
    }
    size_t written = 0;
    // Loops over short writes and stops on an error or a zero-byte write.
    while (written < value.size()) {
        const ssize_t count = write(fd, value.data() + written, value.size() - written);
        if (count <= 0)
            break;
        written += size_t(count);
    }
    // Closing the pipe tells the reader that the data is complete.
    close(fd);
    // Printed even if a write failed partway through.
    std::printf("sent %s\n", type);
    std::fflush(stdout);
}

template<typename Protocol> void cancelled(void *data, typename Protocol::Source *)
{
    static_cast<Copier *>(data)->cancelled = true;
}

template<typename Protocol>
void setSelection(wl_display *display, wl_registry *registry, uint32_t name, Copier &copier)
{
    auto *manager = static_cast<typename Protocol::Manager *>(
        wl_registry_bind(registry, name, Protocol::manager(), 1));
    // One static listener per protocol, with entries in the listener's order (send, then
    // cancelled); its lifetime outlives the source.
    static const typename Protocol::SourceListener sourceListener = {send<Protocol>,
                                                                     cancelled<Protocol>};
    typename Protocol::Source *source = Protocol::createSource(manager);
    Protocol::listen(source, &sourceListener, &copier);
    // Every type is offered before the selection is set.
    for (const auto &offered : copier.content)
        Protocol::offer(source, offered.first.c_str());
    Protocol::select(manager, copier.seat, source);
    // The roundtrip makes sure the compositor has the selection before main prints "ready".
    wl_display_roundtrip(display);
}

} // namespace

int main(int argc, char *argv[])
{
    Copier copier;
    // Arguments must come in TYPE VALUE pairs: argc 3 is one pair, and an even argc means a VALUE
    // is missing.
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s TYPE VALUE [TYPE VALUE...]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2)
        copier.content[argv[i]] = argv[i + 1];

    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland compositor\n");
        return 1;
    }
    static const wl_registry_listener registryListener = {global, globalRemove};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &copier);
    // Collects every global before checking for a manager and a seat.
    wl_display_roundtrip(display);
    if ((!copier.extName && !copier.wlrName) || !copier.seat) {
        std::fprintf(stderr, "the compositor offers no data control\n");
        return 1;
    }
    if (copier.extName)
        setSelection<Ext>(display, registry, copier.extName, copier);
    else
        setSelection<Wlr>(display, registry, copier.wlrName, copier);
    std::printf("ready\n");
    std::fflush(stdout);

    // 300 ticks of up to 100 ms each cap the wait at about 30 seconds.
    pollfd waiting{wl_display_get_fd(display), POLLIN, 0};
    for (int tick = 0; tick < 300 && !copier.cancelled; ++tick) {
        // Flushed first, so requests queued by the handlers reach the compositor before the poll.
        wl_display_flush(display);
        // Reads and dispatches only when the socket has data; a failed dispatch means the
        // connection is lost.
        if (poll(&waiting, 1, 100) > 0 && wl_display_dispatch(display) < 0)
            break;
        // Handles events already read into the queue without waiting.
        wl_display_dispatch_pending(display);
    }
    // Hung pipes are closed only now, so their readers see the end of data when this program
    // stops.
    for (int fd : copier.hungPipes)
        close(fd);
    wl_display_disconnect(display);
    return 0;
}
