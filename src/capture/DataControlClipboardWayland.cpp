#include "DataControlClipboard.h"

#include "CaptureLog.h"
#include "ClipboardSecrecy.h"
#include "OfferReader.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QMimeData>
#include <QSocketNotifier>
#include <QStringList>

#include <wayland-client.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

const QString kSecretHintType = QStringLiteral("x-kde-passwordManagerHint");

// The text types programs offer, best first.
const char *const kTextTypes[] = {
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT",
};

// The compositor's clipboard through zwlr_data_control_manager_v1, on a
// wl_display connection of its own whose socket the event loop watches.
class WaylandDataControlClipboard final : public DataControlClipboard
{
public:
    explicit WaylandDataControlClipboard(wl_display *display)
        : m_display(display)
    {
    }
    ~WaylandDataControlClipboard() override;

    // Binds the manager and a seat and takes the selection the clipboard
    // holds now (not a copy the user just made); false when the compositor
    // offers no data control.
    bool bind();
    void start() override;

private:
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version);
    static void globalRemove(void *, wl_registry *, uint32_t) {}
    static void dataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *);
    static void selection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *);
    static void finished(void *data, zwlr_data_control_device_v1 *);
    static void offerType(void *data, zwlr_data_control_offer_v1 *offer, const char *type);

    void dispatch();
    void flush();
    void takeSelection(zwlr_data_control_offer_v1 *offer);
    OfferReader *receive(zwlr_data_control_offer_v1 *offer, const QString &type);
    void readersFinished();
    void dropReaders();
    void destroyOffer(zwlr_data_control_offer_v1 *offer);

    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    // Offers announced and not yet destroyed, with their types.
    std::map<zwlr_data_control_offer_v1 *, QStringList> m_offers;
    zwlr_data_control_offer_v1 *m_selection = nullptr;
    bool m_started = false;
    OfferReader *m_textReader = nullptr;
    OfferReader *m_hintReader = nullptr;
};

WaylandDataControlClipboard::~WaylandDataControlClipboard()
{
    dropReaders();
    for (const auto &offer : m_offers)
        zwlr_data_control_offer_v1_destroy(offer.first);
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    delete m_notifier;
    wl_display_disconnect(m_display);
}

void WaylandDataControlClipboard::global(void *data, wl_registry *registry, uint32_t name,
                                         const char *interface, uint32_t)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    // Version 1 of both is all this needs: the regular clipboard of one seat.
    if (!self->m_manager
        && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self->m_manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (!self->m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->m_seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

bool WaylandDataControlClipboard::bind()
{
    static const wl_registry_listener registryListener = {
        &WaylandDataControlClipboard::global,
        &WaylandDataControlClipboard::globalRemove,
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_manager || !m_seat)
        return false;

    static const zwlr_data_control_device_v1_listener deviceListener = {
        &WaylandDataControlClipboard::dataOffer, &WaylandDataControlClipboard::selection,
        &WaylandDataControlClipboard::finished,
        nullptr, // primary_selection: not sent to a version 1 device
    };
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    return wl_display_roundtrip(m_display) >= 0;
}

void WaylandDataControlClipboard::start()
{
    if (m_started)
        return;
    m_started = true;
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandDataControlClipboard::dispatch);
    dispatch();
}

void WaylandDataControlClipboard::dispatch()
{
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    flush();
    // The notifier said the socket has something, or this is the first
    // look: a read that finds nothing returns at once.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        qCWarning(lcCapture) << "Lost the compositor's clipboard:"
                             << std::strerror(wl_display_get_error(m_display))
                             << "- copies are noticed only while a window has the focus";
        m_notifier->setEnabled(false);
        dropReaders();
        return;
    }
    flush();
}

void WaylandDataControlClipboard::flush()
{
    wl_display_flush(m_display);
}

void WaylandDataControlClipboard::dataOffer(void *data, zwlr_data_control_device_v1 *,
                                            zwlr_data_control_offer_v1 *offer)
{
    static const zwlr_data_control_offer_v1_listener offerListener = {
        &WaylandDataControlClipboard::offerType,
    };
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    self->m_offers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, self);
}

void WaylandDataControlClipboard::offerType(void *data, zwlr_data_control_offer_v1 *offer,
                                            const char *type)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    self->m_offers[offer].append(QString::fromUtf8(type));
}

void WaylandDataControlClipboard::selection(void *data, zwlr_data_control_device_v1 *,
                                            zwlr_data_control_offer_v1 *offer)
{
    static_cast<WaylandDataControlClipboard *>(data)->takeSelection(offer);
}

void WaylandDataControlClipboard::finished(void *data, zwlr_data_control_device_v1 *device)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    qCWarning(lcCapture) << "The compositor ended its clipboard data control";
    zwlr_data_control_device_v1_destroy(device);
    self->m_device = nullptr;
    self->dropReaders();
}

void WaylandDataControlClipboard::takeSelection(zwlr_data_control_offer_v1 *offer)
{
    dropReaders();
    if (m_selection)
        destroyOffer(m_selection);
    m_selection = offer;
    // The first selection is what the clipboard held before the program
    // started, not a copy.
    if (!offer || !m_started || !hasListener())
        return;

    const QStringList &types = m_offers[offer];
    for (const char *textType : kTextTypes) {
        if (!types.contains(QLatin1String(textType)))
            continue;
        m_textReader = receive(offer, QLatin1String(textType));
        if (m_textReader && types.contains(kSecretHintType))
            m_hintReader = receive(offer, kSecretHintType);
        flush();
        return;
    }
}

OfferReader *WaylandDataControlClipboard::receive(zwlr_data_control_offer_v1 *offer,
                                                  const QString &type)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    zwlr_data_control_offer_v1_receive(offer, type.toUtf8().constData(), fds[1]);
    ::close(fds[1]);
    auto *reader = new OfferReader(fds[0], this);
    connect(reader, &OfferReader::finished, this, &WaylandDataControlClipboard::readersFinished);
    return reader;
}

void WaylandDataControlClipboard::readersFinished()
{
    if (!m_textReader || !m_textReader->isDone() || (m_hintReader && !m_hintReader->isDone()))
        return;
    QMimeData content;
    content.setText(QString::fromUtf8(m_textReader->data()));
    if (m_hintReader)
        content.setData(kSecretHintType, m_hintReader->data());
    // A hint that could not be read counts as secret.
    const bool secret =
        isSecretClipboardContent(&content) || (m_hintReader && !m_hintReader->isComplete());
    const bool complete = m_textReader->isComplete();
    dropReaders();
    if (complete && !secret)
        emit textCopied(content.text());
}

void WaylandDataControlClipboard::dropReaders()
{
    // A reader may be inside its finished() signal right now: it goes once
    // that returns, and says nothing more.
    for (OfferReader *reader : {m_textReader, m_hintReader}) {
        if (reader) {
            reader->disconnect(this);
            reader->deleteLater();
        }
    }
    m_textReader = nullptr;
    m_hintReader = nullptr;
}

void WaylandDataControlClipboard::destroyOffer(zwlr_data_control_offer_v1 *offer)
{
    m_offers.erase(offer);
    zwlr_data_control_offer_v1_destroy(offer);
}

} // namespace

std::unique_ptr<DataControlClipboard> DataControlClipboard::connectToCompositor()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    auto clipboard = std::make_unique<WaylandDataControlClipboard>(display);
    if (!clipboard->bind())
        return nullptr;
    return clipboard;
}
