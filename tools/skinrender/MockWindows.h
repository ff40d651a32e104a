#pragma once

#include <QList>
#include <QString>

class QWidget;

// Stand-ins for the client's windows: the same widget classes, object names
// and layouts as the real forms, without any behaviour, so that the skin
// can be looked at without building or running the client.
struct Mock
{
    QString name; // preview file name without ".png"
    QWidget *widget;
};

// skinDir: the skin folder, for the pictures that the client sets in code.
QList<Mock> buildMocks(const QString &skinDir);
