#include "ClipboardParser.h"

#include "CaptureLog.h"
#include "ClipboardSecrecy.h"
#include "DataControlClipboard.h"
#include "ItemLink.h"
#include "ShareText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kBurstSize = 100;
constexpr qint64 kBurstSpanSeconds = 5;

} // namespace

ClipboardParser::ClipboardParser(QObject *parent)
    : QObject(parent)
    , m_clipboard(QGuiApplication::clipboard())
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_deafTimer(new QTimer(this))
{
    m_deafTimer->setSingleShot(true);
    m_deafTimer->setInterval(kDeafMs);
    connect(m_deafTimer, &QTimer::timeout, this, [this] {
        qCInfo(lcCapture) << "Watching the clipboard again";
        listen(true);
    });
    listen(true);
}

void ClipboardParser::setDeafInterval(int milliseconds)
{
    m_deafTimer->setInterval(milliseconds);
}

void ClipboardParser::alsoWatch(DataControlClipboard *source)
{
    m_compositorClipboard = source;
    listen(!m_deafTimer->isActive());
}

void ClipboardParser::listen(bool on)
{
    const auto compositorCopy = [this](const QString &text) { examine(text, Source::Compositor); };
    if (on) {
        connect(m_clipboard, &QClipboard::dataChanged, this,
                &ClipboardParser::st_ClipboardDataChanged, Qt::UniqueConnection);
        if (m_compositorClipboard) {
            disconnect(m_compositorClipboard, nullptr, this, nullptr);
            connect(m_compositorClipboard, &DataControlClipboard::textCopied, this, compositorCopy);
            connect(m_compositorClipboard, &DataControlClipboard::textHeldAtStart, this,
                    [this](const QString &text) { m_heldAtStart = text; });
        }
    } else {
        disconnect(m_clipboard, &QClipboard::dataChanged, this,
                   &ClipboardParser::st_ClipboardDataChanged);
        // Unheard, the compositor's clipboard reads nothing.
        if (m_compositorClipboard)
            disconnect(m_compositorClipboard, nullptr, this, nullptr);
    }
}

QString ClipboardParser::recognisedKey(const QString &text)
{
    const QUrl url = ItemLink::linkUrl(text);
    if (!url.isEmpty() && ItemLink::isShopItemLink(text, url))
        return text.trimmed();
    return ShareText::itemKey(text);
}

void ClipboardParser::countChange()
{
    if (m_changeCount == 0)
        m_burstStart = m_clock();
    ++m_changeCount;
    if (m_changeCount < kBurstSize)
        return;
    m_burstCheck = m_clock();
    m_changeCount = 0;
    if (m_burstStart.secsTo(m_burstCheck) <= kBurstSpanSeconds) {
        qCInfo(lcCapture) << kBurstSize << "clipboard changes within" << kBurstSpanSeconds
                          << "seconds; not watching the clipboard for"
                          << m_deafTimer->interval() / 1000 << "seconds";
        listen(false);
        m_deafTimer->start();
    }
}

void ClipboardParser::st_ClipboardDataChanged()
{
    const QMimeData *data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText() || isSecretClipboardContent(data)) {
        countChange();
        return;
    }
    examine(data->text(), Source::Qt);
}

bool ClipboardParser::isSameCopy(const QString &copied, Source source)
{
    const QDateTime now = m_clock();
    const bool same = source != m_lastSource && copied == m_lastCopied && m_lastCopiedAt.isValid()
                      && m_lastCopiedAt.msecsTo(now) <= kSameCopyMs;
    m_lastCopied = copied;
    m_lastSource = source;
    m_lastCopiedAt = now;
    return same;
}

// What the clipboard held at the start is no copy, though Qt's clipboard
// reports it as one when XWayland hands the selection to X11 as an X11
// window gets the focus. The compositor reports real copies only; once it
// heard one, that start is over.
bool ClipboardParser::isHeldAtStart(const QString &copied, Source source)
{
    if (m_heldAtStart.isNull())
        return false;
    if (source == Source::Compositor) {
        m_heldAtStart = QString();
        return false;
    }
    if (copied != m_heldAtStart)
        return false;
    qCDebug(lcCapture) << "What the clipboard held at the start: no copy";
    return true;
}

void ClipboardParser::examine(const QString &copied, Source source)
{
    if (isHeldAtStart(copied, source) || isSameCopy(copied, source))
        return;
    countChange();
    qCDebug(lcCapture) << m_clock().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"))
                       << (source == Source::Qt ? "Qt's clipboard" : "the compositor's clipboard");
    QString text = copied;

    // The untrimmed text is what is compared and remembered below; only
    // texts that read as an address take part in that.
    const QUrl url = ItemLink::linkUrl(text);
    if (url.isEmpty()) {
        emitShareKey(text);
        return;
    }
    if (text == m_lastText)
        return;

    if (ItemLink::isShopItemLink(text, url)) {
        text = text.trimmed();
        emit sl_ClipboardTextChanged(text);
    } else {
        emitShareKey(text);
    }
    m_lastText = text;
}

void ClipboardParser::emitShareKey(const QString &text)
{
    const QString key = ShareText::itemKey(text);
    if (!key.isEmpty())
        emit sl_ClipboardTextChanged(key);
}
