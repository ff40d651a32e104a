#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QVariantMap>

// The whole client (the program "rebato") started in a desktop session as
// a user starts it there: on the session's own choice of Qt platform, with
// a settings file that skips the first-run and auto-login steps, and with
// a service address where nothing answers (the pages wait; the windows and
// popups show all the same). Its output is its log, read as it comes.
class SessionClient
{
public:
    // `settings`: values written to the settings file before the start;
    // `loggingRules`: QT_LOGGING_RULES for what the test reads in the log.
    SessionClient(const QString &program, const QVariantMap &settings, const QString &loggingRules);
    ~SessionClient();

    // Whether the log so far has `text` (an empty text: reads what came).
    bool logHas(const char *text);
    const QByteArray &log() const { return m_log; }
    qint64 processId() const { return m_process.processId(); }
    // Asks it to end as the session's end does; true once it ended.
    bool terminate();

private:
    QProcess m_process;
    QByteArray m_log;
};
