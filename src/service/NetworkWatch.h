#pragma once

#include <QNetworkInformation>
#include <QObject>

// Tells when the system finds the network again, from Qt's network
// information backend (NetworkManager, GLib). The backend is loaded the
// first time someone asks, so a client whose pages all load never pays for
// it; where no backend exists nothing is ever reported and callers rely on
// their own delays.
class NetworkWatch : public QObject
{
    Q_OBJECT

public:
    static NetworkWatch *instance();

    // What the backend reports; a rise from a known state to a reachable
    // level is announced.
    void reachabilityChanged(QNetworkInformation::Reachability reachability);

signals:
    void becameReachable();

private:
    NetworkWatch();

    QNetworkInformation::Reachability m_reachability = QNetworkInformation::Reachability::Unknown;
};
