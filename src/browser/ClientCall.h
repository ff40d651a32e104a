#pragma once

#include <QObject>
#include <QString>

class QUrl;

// The client side of window.external.CppCall(fun, param) for one browser
// widget.
//
// The page waits for the answer, and with one renderer process for every
// page of the service, so do all the service's pages in every window. So a
// call is always answered at once with "" and carried out on the next turn
// of the event loop: whatever it does (open a dialog and run its event loop,
// navigate, close a window) never happens while a page waits.
//
// "OpenUrl" is carried out here: a web address opens in the desktop's
// default browser, whichever document asked. Every other call is handed to
// the owning window through the CppCall signal, and only when it comes from
// a document of the service; other sites' frames (advertisements, a
// provider's login page) cannot act on the client.
class ClientCall : public QObject
{
    Q_OBJECT

public:
    explicit ClientCall(QObject *parent = nullptr);

    // Takes one call of a document whose security origin is `origin`.
    void invoke(const QUrl &origin, const QString &fun, const QString &param);

signals:
    void CppCall(QString fub, QString param);

private:
    void carryOut(const QString &fun, const QString &param);
};
