#pragma once

#include <QObject>

class CoreLink;

// Tells the core whether any window of the web side is visible ("windows"
// with "visible"), at once and on every change, so that the core can end
// the web side after it has shown nothing for a while.
class WindowWatch : public QObject
{
    Q_OBJECT

public:
    explicit WindowWatch(CoreLink *core, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    CoreLink *m_core;
    bool m_checkPending = false;
    int m_visible = -1; // unknown until the first check
};
