#ifndef REBATO_EARLY_START_H
#define REBATO_EARLY_START_H

/* What the launcher ("rebato") and the core ("rebato-core") agree on. The
   launcher starts the web side, whose main window the user waits for, before
   the core has loaded its libraries, and hands the child and the socket it
   will connect to over to the core through exec. */

/* The one-instance guard's key: its lock file and server in the runtime
   folder are named after it. */
#define REBATO_INSTANCE_KEY "fvyz mlfztu yww montpz"
/* "<listening socket fd> <web side pid> <start lock fd> <socket path>", set
   by the launcher for the core only. */
#define REBATO_EARLY_START_VARIABLE "REBATO_EARLY_START"
/* Held from the launcher's decision until the core holds the instance lock,
   so that of two starts at once only one starts a web side early. */
#define REBATO_START_LOCK_SUFFIX ".start.lock"
/* The core's program, beside the launcher. */
#define REBATO_CORE_PROGRAM "rebato-core"

#endif
