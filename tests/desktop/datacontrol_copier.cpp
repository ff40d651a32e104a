// Puts content on a Wayland compositor's clipboard through data control, as
// clipboard tools and password managers do, offering any set of types:
//   datacontrol_copier TYPE VALUE [TYPE VALUE...]
// A VALUE of "@hang" is never written: that pipe stays open, as with a
// program that hangs. Prints "ready" once the selection is set and "sent
// TYPE" after writing each type, and serves until another selection
// replaces this one, or for 30 seconds.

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

struct Copier
{
    zwlr_data_control_manager_v1 *manager = nullptr;
    wl_seat *seat = nullptr;
    std::map<std::string, std::string> content;
    std::vector<int> hungPipes;
    bool cancelled = false;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *copier = static_cast<Copier *>(data);
    if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        copier->manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (!copier->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        copier->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

void globalRemove(void *, wl_registry *, uint32_t) {}

void send(void *data, zwlr_data_control_source_v1 *, const char *type, int32_t fd)
{
    auto *copier = static_cast<Copier *>(data);
    const std::string &value = copier->content[type];
    if (value == "@hang") {
        copier->hungPipes.push_back(fd);
        return;
    }
    size_t written = 0;
    while (written < value.size()) {
        const ssize_t count = write(fd, value.data() + written, value.size() - written);
        if (count <= 0)
            break;
        written += size_t(count);
    }
    close(fd);
    std::printf("sent %s\n", type);
    std::fflush(stdout);
}

void cancelled(void *data, zwlr_data_control_source_v1 *)
{
    static_cast<Copier *>(data)->cancelled = true;
}

} // namespace

int main(int argc, char *argv[])
{
    Copier copier;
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
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &copier);
    wl_display_roundtrip(display);
    if (!copier.manager || !copier.seat) {
        std::fprintf(stderr, "the compositor offers no data control\n");
        return 1;
    }

    static const zwlr_data_control_source_v1_listener sourceListener = {send, cancelled};
    zwlr_data_control_source_v1 *source =
        zwlr_data_control_manager_v1_create_data_source(copier.manager);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, &copier);
    for (const auto &offered : copier.content)
        zwlr_data_control_source_v1_offer(source, offered.first.c_str());
    zwlr_data_control_device_v1 *device =
        zwlr_data_control_manager_v1_get_data_device(copier.manager, copier.seat);
    zwlr_data_control_device_v1_set_selection(device, source);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd waiting{wl_display_get_fd(display), POLLIN, 0};
    for (int tick = 0; tick < 300 && !copier.cancelled; ++tick) {
        wl_display_flush(display);
        if (poll(&waiting, 1, 100) > 0 && wl_display_dispatch(display) < 0)
            break;
        wl_display_dispatch_pending(display);
    }
    for (int fd : copier.hungPipes)
        close(fd);
    wl_display_disconnect(display);
    return 0;
}
