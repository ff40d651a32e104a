#pragma once

#include <QWebEnginePage>

class ClientCall;

// A page on the client's profile that answers the script bridge's prompts
// through its ClientCall and leaves every other prompt to the default
// handling.
class BridgePage : public QWebEnginePage
{
    Q_OBJECT

public:
    BridgePage(ClientCall *clientCall, QObject *parent);

protected:
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                          const QString &defaultValue, QString *result) override;

private:
    ClientCall *m_clientCall;
};
