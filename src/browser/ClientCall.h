#pragma once

#include <QObject>
#include <QString>

// The client side of window.external.CppCall(fun, param) for one browser
// widget. "OpenUrl" is answered here: the address opens in the desktop's
// default browser. Every other call is handed to the owning window through the
// CppCall signal, whose connected slot's return value goes back to the page.
class ClientCall : public QObject
{
    Q_OBJECT

public:
    explicit ClientCall(QObject *parent = nullptr);

    // Answers one call of the page.
    QString invoke(const QString &fun, const QString &param);

signals:
    // Emitted through a direct connection; the result is the connected
    // slot's return value, empty when nothing is connected.
    QString CppCall(QString fub, QString param);
};
