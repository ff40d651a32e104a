#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Fills the page templates compiled into the program (pages/*.html). A
// template names its values as {{name}}; values are HTML-escaped unless the
// name begins with "raw_".
namespace PageRenderer {

using Values = QHash<QString, QString>;

QByteArray render(const QString &templateName, const Values &values);
QString escape(const QString &text);

} // namespace PageRenderer
