#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QString>

// One message of the service, waiting to be shown. Which fields are filled
// depends on the type: "notify" uses title, summary, url, pictureUrl, time and
// (once downloaded) picture; "news" uses newsTitle, newsUrl and summary;
// "error" uses errorTitle and errorUrl.
struct UserMessage
{
    QString type;
    QString title;
    QString summary;
    QString url;
    QString pictureUrl;
    QDateTime time;
    QPixmap picture;           // null until the picture reply has come
    bool pictureAsked = false; // the picture is asked for once only
    QString errorTitle;
    QString errorUrl;
    QString newsTitle;
    QString newsUrl;
};
