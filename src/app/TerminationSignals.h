#pragma once

class QObject;

// Ends the application's event loop normally when the system asks the
// program to stop (SIGTERM at logout or shutdown, SIGINT, SIGHUP), so that
// windows, settings and the one-instance marker are cleaned up as on "quit".
// Does nothing where these signals do not exist.
namespace TerminationSignals {

// Installs the handlers; the notifier that turns a signal into quit() is a
// child of `owner`.
void quitOnTermination(QObject *owner);

} // namespace TerminationSignals
