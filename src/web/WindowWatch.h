#pragma once

#include <QObject>

class CoreLink;

// Tells the core whether any window of the web side is visible ("windows"
// with "visible"), with how many of its messages were handled: at once, on
// every change of the visibility and after every message handled, so that
// the core ends the web side only after it has shown nothing for a while
// and has nothing left to do.
class WindowWatch : public QObject
{
    Q_OBJECT

public:
    explicit WindowWatch(CoreLink *core, QObject *parent = nullptr);

    // A minimised window counts: it is in the task bar.
    static bool anyWindowVisible();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void report();

    CoreLink *m_core;
    bool m_checkPending = false;
    int m_visible = -1; // unknown until the first check
};
