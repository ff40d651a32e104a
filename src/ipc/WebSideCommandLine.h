#ifndef REBATO_WEB_SIDE_COMMAND_LINE_H
#define REBATO_WEB_SIDE_COMMAND_LINE_H

/* The web side's command line and its connection's socket name, as plain C
   strings: the launcher, which has no Qt, starts the web side too. */

/* "--core PATH": the core's private server to connect to. */
#define REBATO_WEB_SIDE_CORE_OPTION "--core"
/* At the client's start: show the main window at once, without waiting for
   the core to ask. */
#define REBATO_WEB_SIDE_SHOW_MAIN_WINDOW_OPTION "--show-main-window"
/* The core's server sockets in the runtime folder:
   "rebato-web-<core's pid>-<12 random hex digits>". */
#define REBATO_WEB_SIDE_SERVER_PREFIX "rebato-web-"

#endif
