#pragma once

#include "Art.h"

#include <QList>

// Every picture of the skin and every application icon, in one table.
const QList<Art> &artTable();
