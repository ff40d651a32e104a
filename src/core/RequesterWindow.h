#pragma once

#include <QJsonObject>

class QWidget;

// A window of the core opened at the web side's request comes above the
// window that asked: the request carries that window's native id
// ("window"), which on X11 becomes the dialog's transient parent, so the
// window manager stacks the dialog over it. Elsewhere the dialog is raised
// and activated like any other.
namespace RequesterWindow {

// Makes `dialog` transient for the window named in the request's fields.
void placeAbove(QWidget *dialog, const QJsonObject &request);

} // namespace RequesterWindow
