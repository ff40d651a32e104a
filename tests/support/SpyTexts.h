#pragma once

#include <QSignalSpy>
#include <QStringList>

// The first argument of every signal a spy caught, as text, in order.
inline QStringList firstArguments(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}
