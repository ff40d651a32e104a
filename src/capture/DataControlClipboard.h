#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Notices copies made anywhere on a Wayland desktop, with no window and no
// keyboard focus, through the compositor's data-control protocol on a
// connection of its own. (Qt's clipboard on Wayland only hears of a copy
// while one of the program's windows has the focus.) Texts that the copying
// program marks as secret are not read.
class DataControlClipboard : public QObject
{
    Q_OBJECT

public:
    // A connection to the compositor that WAYLAND_DISPLAY names, when that
    // compositor offers data control; else null. Can be called before the
    // application object exists: it decides how the program runs.
    static std::unique_ptr<DataControlClipboard> connectToCompositor();

    ~DataControlClipboard() override;

    // Starts reading the compositor's events in the event loop; needs the
    // application object.
    virtual void start() = 0;

signals:
    // Another text is on the clipboard. Nothing is read while nobody is
    // connected to this signal.
    void textCopied(const QString &text);
    // The text the clipboard held when start() was called: no copy, but
    // what another path (XWayland handing the selection to X11 when an X11
    // window gets the focus) may report later as if it were one.
    void textHeldAtStart(const QString &text);

protected:
    DataControlClipboard() = default;
    bool hasListener() const;
};
