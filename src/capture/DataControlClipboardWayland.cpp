/*
 * Watches the compositor's clipboard on a Wayland connection separate from Qt's.
 * connectToCompositor lists the globals and picks a protocol. bindWith builds the template class,
 * whose bind() binds manager, seat and device with blocking roundtrips before any event loop runs.
 * start() hands the socket to a notifier that calls dispatch(). Device events record every offer
 * and its types in m_offers and replace the current selection. Once started, and only while
 * textCopied has a listener, a new selection opens OfferReader pipes for the best text type and
 * the secret hint, and readersFinished joins the two results into one signal.
 */
#include "DataControlClipboard.h"

#include "CaptureLog.h"
#include "ClipboardSecrecy.h"
#include "DataControlProtocols.h"
#include "OfferReader.h"

#include <QMimeData>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>

#include <wayland-client.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// The hint's bytes go into the QMimeData under this key, so isSecretClipboardContent judges them
// exactly as it judges Qt's clipboard.
const QString kSecretHintType = QStringLiteral("x-kde-passwordManagerHint");

// The text types programs offer, best first.
const char *const kTextTypes[] = {
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT",
};

// The compositor's clipboard through one of the data-control protocols
// (Protocol: ExtDataControl or WlrDataControl), on a wl_display connection
// of its own whose socket the event loop watches.
template<typename Protocol> class WaylandDataControlClipboard final : public DataControlClipboard
{
    using Manager = typename Protocol::Manager;
    using Device = typename Protocol::Device;
    using Offer = typename Protocol::Offer;

public:
    // Takes the connection over.
    explicit WaylandDataControlClipboard(wl_display *display)
        : m_display(display)
    {
    }
    ~WaylandDataControlClipboard() override;

    // Binds the manager and a seat and takes the selection the clipboard
    // holds now (not a copy the user just made); false when the compositor
    // does not offer this protocol.
    bool bind();
    void start() override;

private:
    // Callbacks for libwayland; each gets back as data the this pointer given to add_listener.
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version);
    // Removed globals are ignored, but the registry listener needs an entry in this slot.
    static void globalRemove(void *, wl_registry *, uint32_t) {}
    static void dataOffer(void *data, Device *, Offer *offer);
    static void selection(void *data, Device *, Offer *offer);
    static void primarySelection(void *data, Device *, Offer *offer);
    static void finished(void *data, Device *device);
    static void offerType(void *data, Offer *offer, const char *type);

    void dispatch();
    void flush();
    void takeSelection(Offer *offer);
    void readSelection();
    OfferReader *receive(Offer *offer, const QString &type);
    void readersFinished();
    void dropReaders();
    void destroyOffer(Offer *offer);

    // Owned: the destructor disconnects it only after every proxy made on it is destroyed.
    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    Manager *m_manager = nullptr;
    Device *m_device = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    // Offers announced and not yet destroyed, with their types.
    std::map<Offer *, QStringList> m_offers;
    // The current clipboard offer, or null when the clipboard is empty; like every offer it is
    // also a key in m_offers.
    Offer *m_selection = nullptr;
    // The primary selection (middle click) is not watched; its offer is
    // only let go when the next one comes.
    Offer *m_primarySelection = nullptr;
    // Until start() runs, selection events only record the offer; nothing is read.
    bool m_started = false;
    // The readers read the selection held at start.
    bool m_readingHeldAtStart = false;
    // Null when no read is running; both are children of this object and are let go through
    // dropReaders.
    OfferReader *m_textReader = nullptr;
    OfferReader *m_hintReader = nullptr;
};

// Readers first, then the proxies from the smallest to the registry, then the notifier; the
// display goes last because every proxy belongs to its connection.
template<typename Protocol> WaylandDataControlClipboard<Protocol>::~WaylandDataControlClipboard()
{
    dropReaders();
    // This covers m_selection and m_primarySelection too, since dataOffer puts every offer in the
    // map.
    for (const auto &offer : m_offers)
        Protocol::destroy(offer.first);
    if (m_device)
        Protocol::destroy(m_device);
    if (m_manager)
        Protocol::destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    delete m_notifier;
    wl_display_disconnect(m_display);
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::global(void *data, wl_registry *registry, uint32_t name,
                                                   const char *interface, uint32_t)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    // Version 1 of both is all this needs: the regular clipboard of one seat.
    const wl_interface *managerInterface = Protocol::managerInterface();
    // Only the first announcement of each interface is bound; later ones are skipped through the
    // null checks.
    if (!self->m_manager && std::strcmp(interface, managerInterface->name) == 0) {
        self->m_manager =
            static_cast<Manager *>(wl_registry_bind(registry, name, managerInterface, 1));
    } else if (!self->m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->m_seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

template<typename Protocol> bool WaylandDataControlClipboard<Protocol>::bind()
{
    static const wl_registry_listener registryListener = {
        &WaylandDataControlClipboard::global,
        &WaylandDataControlClipboard::globalRemove,
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The roundtrip makes the compositor announce its globals, which global() binds during it;
    // either one missing means this protocol cannot be used.
    if (wl_display_roundtrip(m_display) < 0 || !m_manager || !m_seat)
        return false;

    // The entries follow the protocol's device event order (data_offer, selection, finished,
    // primary_selection). The listener is static because libwayland keeps the pointer for the
    // proxy's lifetime.
    static const typename Protocol::DeviceListener deviceListener = {
        &WaylandDataControlClipboard::dataOffer,
        &WaylandDataControlClipboard::selection,
        &WaylandDataControlClipboard::finished,
        &WaylandDataControlClipboard::primarySelection,
    };
    m_device = Protocol::getDevice(m_manager, m_seat);
    Protocol::listen(m_device, &deviceListener, this);
    // The second roundtrip delivers the device's first data_offer and selection events, so
    // m_selection already holds what the clipboard held before start.
    return wl_display_roundtrip(m_display) >= 0;
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::start()
{
    // A second call would make a second notifier on the same socket.
    if (m_started)
        return;
    m_started = true;
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandDataControlClipboard::dispatch);
    // The flag is true only when a text reader actually started, so readersFinished reports that
    // text as textHeldAtStart and not as a copy.
    if (m_selection && hasListener()) {
        readSelection();
        m_readingHeldAtStart = m_textReader != nullptr;
    }
    // The first pass sends the receive requests just made and handles events that arrived since
    // bind.
    dispatch();
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::dispatch()
{
    // libwayland refuses prepare_read while events are still queued, so those are dispatched
    // first; the flush then sends any pending requests before the socket is read.
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    flush();
    // The notifier said the socket has something, or this is the first
    // look: a read that finds nothing returns at once.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        qCWarning(lcCapture) << "Lost the compositor's clipboard:"
                             << std::strerror(wl_display_get_error(m_display))
                             << "- copies are noticed only while a window has the focus";
        // The notifier is disabled and the readers dropped, so no signal follows; the object stays
        // alive but silent.
        m_notifier->setEnabled(false);
        dropReaders();
        return;
    }
    // Callbacks during dispatch may have queued requests, such as receive for a new selection,
    // which this sends.
    flush();
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::flush()
{
    wl_display_flush(m_display);
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::dataOffer(void *data, Device *, Offer *offer)
{
    // An offer has one event, which announces one type.
    static const typename Protocol::OfferListener offerListener = {
        &WaylandDataControlClipboard::offerType,
    };
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    // operator[] inserts an empty list, so the offer is known before its offer events add types to
    // it.
    self->m_offers[offer];
    Protocol::listen(offer, &offerListener, self);
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::offerType(void *data, Offer *offer, const char *type)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    // Types arrive one event each, in the order the source announces them.
    self->m_offers[offer].append(QString::fromUtf8(type));
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::selection(void *data, Device *, Offer *offer)
{
    static_cast<WaylandDataControlClipboard *>(data)->takeSelection(offer);
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::primarySelection(void *data, Device *, Offer *offer)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    // The previous primary offer is destroyed only when the next one arrives; a null offer just
    // clears it.
    if (self->m_primarySelection)
        self->destroyOffer(self->m_primarySelection);
    self->m_primarySelection = offer;
}

template<typename Protocol>
void WaylandDataControlClipboard<Protocol>::finished(void *data, Device *device)
{
    auto *self = static_cast<WaylandDataControlClipboard *>(data);
    qCWarning(lcCapture) << "The compositor ended its clipboard data control";
    // The proxy is destroyed here and the pointer cleared so the destructor does not destroy it
    // again; no selection events follow.
    Protocol::destroy(device);
    self->m_device = nullptr;
    self->dropReaders();
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::takeSelection(Offer *offer)
{
    // A read still running for the old selection is dropped before that offer is destroyed, so its
    // text is never emitted.
    dropReaders();
    if (m_selection)
        destroyOffer(m_selection);
    m_selection = offer;
    // The first selection is what the clipboard held before the program
    // started, not a copy: start() reads it.
    if (offer && m_started && hasListener())
        readSelection();
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::readSelection()
{
    // The first entry of kTextTypes that the offer lists wins: an offer with "text/plain" and
    // "UTF8_STRING" is read as UTF8_STRING. When none matches, no reader starts and nothing is
    // emitted.
    const QStringList &types = m_offers[m_selection];
    for (const char *textType : kTextTypes) {
        if (!types.contains(QLatin1String(textType)))
            continue;
        m_textReader = receive(m_selection, QLatin1String(textType));
        // The hint is asked for only when the text read started; one flush sends both receive
        // requests.
        if (m_textReader && types.contains(kSecretHintType))
            m_hintReader = receive(m_selection, kSecretHintType);
        flush();
        return;
    }
}

template<typename Protocol>
OfferReader *WaylandDataControlClipboard<Protocol>::receive(Offer *offer, const QString &type)
{
    int fds[2];
    // The read end must be non-blocking for OfferReader; O_CLOEXEC keeps both ends out of child
    // processes.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // libwayland keeps its own copy of the write end for sending, so this copy is closed;
    // otherwise the pipe would never reach end of file.
    Protocol::receive(offer, type.toUtf8().constData(), fds[1]);
    ::close(fds[1]);
    // The reader takes over the read end and is parented to this object.
    auto *reader = new OfferReader(fds[0], this);
    connect(reader, &OfferReader::finished, this, &WaylandDataControlClipboard::readersFinished);
    return reader;
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::readersFinished()
{
    // Both readers call in here when they finish; only the call that finds text and hint both done
    // goes on.
    if (!m_textReader || !m_textReader->isDone() || (m_hintReader && !m_hintReader->isDone()))
        return;
    // A QMimeData is built so the secrecy test is the same one used for content from Qt's
    // clipboard.
    QMimeData content;
    content.setText(QString::fromUtf8(m_textReader->data()));
    if (m_hintReader)
        content.setData(kSecretHintType, m_hintReader->data());
    // A hint that could not be read counts as secret.
    const bool secret =
        isSecretClipboardContent(&content) || (m_hintReader && !m_hintReader->isComplete());
    const bool complete = m_textReader->isComplete();
    // Taken before dropReaders, which clears the flag.
    const bool heldAtStart = m_readingHeldAtStart;
    dropReaders();
    // Text cut short by a timeout, more than OfferReader::kMaxBytes or a read error is dropped
    // just like secret text.
    if (!complete || secret)
        return;
    if (heldAtStart)
        emit textHeldAtStart(content.text());
    else
        emit textCopied(content.text());
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::dropReaders()
{
    // A reader may be inside its finished() signal right now: it goes once
    // that returns, and says nothing more.
    for (OfferReader *reader : {m_textReader, m_hintReader}) {
        if (reader) {
            // Disconnecting stops a later finished() from reaching readersFinished.
            reader->disconnect(this);
            reader->deleteLater();
        }
    }
    m_textReader = nullptr;
    m_hintReader = nullptr;
    m_readingHeldAtStart = false;
}

template<typename Protocol> void WaylandDataControlClipboard<Protocol>::destroyOffer(Offer *offer)
{
    // The key is removed first so the destructor never destroys this offer a second time.
    m_offers.erase(offer);
    Protocol::destroy(offer);
}

// The names of the globals the compositor offers.
QSet<QByteArray> offeredGlobals(wl_display *display)
{
    // A separate registry is used only to list names; its one roundtrip gathers every
    // announcement, and it is destroyed so bind() can make its own.
    QSet<QByteArray> names;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            static_cast<QSet<QByteArray> *>(data)->insert(QByteArray(interface));
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &names);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    return names;
}

template<typename Protocol> std::unique_ptr<DataControlClipboard> bindWith(wl_display *display)
{
    // On a failed bind the unique_ptr destroys the object, and its destructor disconnects the
    // display.
    auto clipboard = std::make_unique<WaylandDataControlClipboard<Protocol>>(display);
    if (!clipboard->bind())
        return nullptr;
    qCInfo(lcCapture) << "The compositor's clipboard through" << Protocol::managerInterface()->name;
    return clipboard;
}

} // namespace

// The standard protocol first, the wlroots one where only that is offered.
std::unique_ptr<DataControlClipboard> DataControlClipboard::connectToCompositor()
{
    // wl_display_connect(nullptr) uses WAYLAND_DISPLAY, so without it there is nothing to connect
    // to.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    const QSet<QByteArray> offered = offeredGlobals(display);
    // A compositor offering both protocols is read through ext_data_control_v1.
    if (offered.contains(ExtDataControl::managerInterface()->name))
        return bindWith<ExtDataControl>(display);
    if (offered.contains(WlrDataControl::managerInterface()->name))
        return bindWith<WlrDataControl>(display);
    // Neither protocol is offered, so no object took the connection over, and it is closed here.
    wl_display_disconnect(display);
    return nullptr;
}
