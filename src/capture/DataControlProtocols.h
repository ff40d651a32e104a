/*
 * Stateless trait structs for the clipboard template. Each maps the aliases Manager, Device, Offer
 * and the two listener types, plus the static calls, onto one protocol's generated client
 * functions, so the clipboard code is written once. listen and destroy are overloaded on the
 * pointer type, which lets one name serve manager, device and offer and lets overload resolution
 * pick the matching generated function.
 */
#pragma once

// The two data-control protocols the compositor's clipboard is read with:
// ext_data_control_v1 (wayland-protocols; KWin 6.5 and later offer only
// this one) and its forerunner zwlr_data_control_unstable_v1 (wlroots
// compositors, older KWin). They are the same protocol under other names;
// these structs give each one's names to the code that reads the clipboard.

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

// The names of ext_data_control_v1, the protocol connectToCompositor tries first.
struct ExtDataControl
{
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;

    // The interface whose name is matched against the registry's globals and passed to
    // wl_registry_bind.
    static const wl_interface *managerInterface() { return &ext_data_control_manager_v1_interface; }
    static Device *getDevice(Manager *manager, wl_seat *seat)
    {
        return ext_data_control_manager_v1_get_data_device(manager, seat);
    }
    static void listen(Device *device, const DeviceListener *listener, void *data)
    {
        ext_data_control_device_v1_add_listener(device, listener, data);
    }
    static void listen(Offer *offer, const OfferListener *listener, void *data)
    {
        ext_data_control_offer_v1_add_listener(offer, listener, data);
    }
    static void receive(Offer *offer, const char *type, int fd)
    {
        ext_data_control_offer_v1_receive(offer, type, fd);
    }
    // Each destroy sends the protocol's destroy request and frees the proxy, so the pointer must
    // not be used afterwards.
    static void destroy(Manager *manager) { ext_data_control_manager_v1_destroy(manager); }
    static void destroy(Device *device) { ext_data_control_device_v1_destroy(device); }
    static void destroy(Offer *offer) { ext_data_control_offer_v1_destroy(offer); }
};

// The same calls for zwlr_data_control_unstable_v1, used only when the compositor offers no
// ext_data_control_v1 manager.
struct WlrDataControl
{
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;

    static const wl_interface *managerInterface()
    {
        return &zwlr_data_control_manager_v1_interface;
    }
    static Device *getDevice(Manager *manager, wl_seat *seat)
    {
        return zwlr_data_control_manager_v1_get_data_device(manager, seat);
    }
    static void listen(Device *device, const DeviceListener *listener, void *data)
    {
        zwlr_data_control_device_v1_add_listener(device, listener, data);
    }
    static void listen(Offer *offer, const OfferListener *listener, void *data)
    {
        zwlr_data_control_offer_v1_add_listener(offer, listener, data);
    }
    static void receive(Offer *offer, const char *type, int fd)
    {
        zwlr_data_control_offer_v1_receive(offer, type, fd);
    }
    static void destroy(Manager *manager) { zwlr_data_control_manager_v1_destroy(manager); }
    static void destroy(Device *device) { zwlr_data_control_device_v1_destroy(device); }
    static void destroy(Offer *offer) { zwlr_data_control_offer_v1_destroy(offer); }
};
