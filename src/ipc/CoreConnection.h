#pragma once

#include "IpcMessage.h"

#include <QObject>

class IpcChannel;

// The web side's connection to the core that started it ("--core NAME" on
// its command line). It says hello with its version; a "quit" from the
// core, or the end of the connection (the core ended or died), quits the
// application: the web side never outlives its core.
class CoreConnection : public QObject
{
    Q_OBJECT

public:
    explicit CoreConnection(QObject *parent = nullptr);

    // The core's server named by "--core NAME", or empty.
    static QString serverName(const QStringList &arguments);

    // Connects and says hello; false when no core answers within 5 s.
    bool connectTo(const QString &serverName);
    void send(const IpcMessage &message);
    void send(const QString &type, const QJsonObject &fields = QJsonObject());

signals:
    void received(const IpcMessage &message);

private:
    IpcChannel *m_channel = nullptr;
};
