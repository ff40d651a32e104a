/*
 * Lazily creates one watcher over Qt's network information backend and emits becameReachable when
 * reachability climbs from a known level to Local or above. The constructor stores the backend's
 * current level and routes later reports to reachabilityChanged, which compares each one with the
 * stored level.
 */
#include "NetworkWatch.h"

#include "ServiceLog.h"

NetworkWatch *NetworkWatch::instance()
{
    static NetworkWatch *watch = new NetworkWatch;
    return watch;
}

NetworkWatch::NetworkWatch()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcService) << "No network information backend: failed requests are tried again"
                             " on their delay alone";
        // Without a backend, m_reachability stays Unknown and no report is ever connected.
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    qCDebug(lcService) << "Network information from" << information->backendName();
    m_reachability = information->reachability();
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            &NetworkWatch::reachabilityChanged);
}

void NetworkWatch::reachabilityChanged(QNetworkInformation::Reachability reachability)
{
    using Reachability = QNetworkInformation::Reachability;
    // A rise from Unknown is the backend learning the state, not a change.
    const bool rose =
        m_reachability != Reachability::Unknown && int(reachability) > int(m_reachability);
    m_reachability = reachability;
    // This uses the enum's order: Disconnected to Online is announced, while Online to Local, or
    // Unknown to anything, is not.
    if (rose && int(reachability) >= int(Reachability::Local)) {
        qCInfo(lcService) << "Network reachable again:" << reachability;
        emit becameReachable();
    }
}
