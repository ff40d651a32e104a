#include "ClipboardSecrecy.h"

#include <QMimeData>

#ifdef Q_OS_WIN
#include <QtEndian>
#endif

bool isSecretClipboardContent(const QMimeData *data)
{
#ifdef Q_OS_WIN
    // Registered clipboard formats appear under Qt's Windows MIME wrapper.
    const auto windowsFormat = [](const char *name) {
        return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
            .arg(QLatin1String(name));
    };
    if (data->hasFormat(windowsFormat("ExcludeClipboardContentFromMonitorProcessing")))
        return true;
    const QString history = windowsFormat("CanIncludeInClipboardHistory");
    if (data->hasFormat(history)) {
        const QByteArray value = data->data(history);
        if (value.size() >= 4 && qFromLittleEndian<quint32>(value.constData()) == 0)
            return true;
    }
    return false;
#else
    // The convention of KDE's Klipper, followed by KeePassXC and others.
    return data->data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == "secret";
#endif
}
