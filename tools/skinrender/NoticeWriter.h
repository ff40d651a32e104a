#pragma once

#include "Art.h"

#include <QList>
#include <QString>

class IconSource;

// Writes skin/NOTICE: where every picture comes from, and the licences of
// the icon sets it was drawn from.
bool writeNotice(const QString &path, const QList<Art> &table, const IconSource &icons,
                 const QString &fontFamily);
