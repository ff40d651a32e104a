/* rebato: starts the client. The user waits for the main window, which is
   the web side's ("rebato-web"); the core ("rebato-core") loads some sixty
   libraries before its first line runs. So this small program, which loads
   none but the C library, starts the web side first thing, then becomes the
   core (exec), handing it the child and the socket the child connects to.
   Where the start is not plain (another instance runs, a Wayland session,
   whose platform the core settles first, no runtime folder) it becomes the
   core at once and the core does everything itself. */

#define _GNU_SOURCE

#include "EarlyStart.h"
#include "WebSideCommandLine.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

/* Enough for the web side that connects at once and one more. */
enum
{
    kBacklog = 4
};

static int isFolder(const char *path)
{
    struct stat status;
    return path && *path && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

/* The running instance's lock file names a live process: the core then
   hands this start over to it. A stale file (its process gone) is the
   core's to take over. */
static int instanceRuns(const char *runtime)
{
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s.lock", runtime, REBATO_INSTANCE_KEY) >= (int)sizeof path)
        return 1;
    FILE *lock = fopen(path, "re");
    if (!lock)
        return 0;
    long pid = 0;
    const int read = fscanf(lock, "%ld", &pid);
    fclose(lock);
    if (read != 1 || pid <= 0)
        return 1; /* being written: as good as running */
    return kill((pid_t)pid, 0) == 0 || errno == EPERM;
}

/* The socket the web side connects to, listening and reachable by this user
   only; kept open across exec for the core. Its path goes to `path`. */
static int listenForWebSide(const char *runtime, char *path, size_t size)
{
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != (ssize_t)sizeof random)
        return -1;
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const int length = snprintf(
        path, size, "%s/" REBATO_WEB_SIDE_SERVER_PREFIX "%d-%02x%02x%02x%02x%02x%02x", runtime,
        (int)getpid(), random[0], random[1], random[2], random[3], random[4], random[5]);
    if (length < 0 || (size_t)length >= size || (size_t)length >= sizeof address.sun_path)
        return -1;
    memcpy(address.sun_path, path, (size_t)length);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketFd < 0)
        return -1;
    const mode_t mask = umask(S_IRWXG | S_IRWXO);
    const int bound = bind(socketFd, (const struct sockaddr *)&address, sizeof address) == 0;
    umask(mask);
    if (!bound || listen(socketFd, kBacklog) != 0) {
        if (bound)
            unlink(path);
        close(socketFd);
        return -1;
    }
    return socketFd;
}

/* "-platform NAME" from the command line goes to the web side too. */
static pid_t spawnWebSide(const char *program, int argc, char **argv, const char *socketPath,
                          int listening, int startLock)
{
    char *arguments[8];
    int count = 0;
    arguments[count++] = (char *)program;
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "-platform") == 0 || strcmp(argv[i], "--platform") == 0) {
            arguments[count++] = (char *)"-platform";
            arguments[count++] = argv[i + 1];
            break;
        }
    }
    arguments[count++] = (char *)REBATO_WEB_SIDE_SHOW_MAIN_WINDOW_OPTION;
    arguments[count++] = (char *)REBATO_WEB_SIDE_CORE_OPTION;
    arguments[count++] = (char *)socketPath;
    arguments[count] = NULL;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, listening);
    posix_spawn_file_actions_addclose(&actions, startLock);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program, &actions, NULL, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

/* Starts the web side when this start is the client's first; on success
   the core learns of it from REBATO_EARLY_START_VARIABLE. */
static void startWebSideEarly(const char *folder, int argc, char **argv)
{
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    const char *wayland = getenv("WAYLAND_DISPLAY");
    if (!isFolder(runtime) || (wayland && *wayland))
        return;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s" REBATO_START_LOCK_SUFFIX, runtime, REBATO_INSTANCE_KEY)
        >= (int)sizeof path)
        return;
    /* Starts wait for each other here, until the core that went ahead
       holds the instance lock and so tells them that it runs. */
    const int startLock = open(path, O_RDWR | O_CREAT, 0600);
    if (startLock < 0)
        return;
    int locked;
    do
        locked = flock(startLock, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 || instanceRuns(runtime)) {
        close(startLock);
        return;
    }

    char socketPath[PATH_MAX];
    const int listening = listenForWebSide(runtime, socketPath, sizeof socketPath);
    if (listening < 0) {
        close(startLock);
        return;
    }
    char program[PATH_MAX];
    const pid_t webSide =
        snprintf(program, sizeof program, "%s/rebato-web", folder) < (int)sizeof program
            ? spawnWebSide(program, argc, argv, socketPath, listening, startLock)
            : -1;
    char handedOver[PATH_MAX + 64];
    if (webSide <= 0
        || snprintf(handedOver, sizeof handedOver, "%d %d %d %s", listening, (int)webSide,
                    startLock, socketPath)
               >= (int)sizeof handedOver
        || setenv(REBATO_EARLY_START_VARIABLE, handedOver, 1) != 0) {
        /* The core starts the web side itself. */
        if (webSide > 0) {
            kill(webSide, SIGTERM);
            waitpid(webSide, NULL, 0);
        }
        unlink(socketPath);
        close(listening);
        close(startLock);
    }
}

int main(int argc, char **argv)
{
    /* Only this program hands a start over. */
    unsetenv(REBATO_EARLY_START_VARIABLE);
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        perror("rebato: cannot find its own program");
        return 127;
    }
    self[length] = '\0';
    char *slash = strrchr(self, '/');
    if (!slash)
        return 127;
    *slash = '\0';
    char core[PATH_MAX];
    if (snprintf(core, sizeof core, "%s/" REBATO_CORE_PROGRAM, self) >= (int)sizeof core)
        return 127;

    startWebSideEarly(self, argc, argv);
    execv(core, argv);
    fprintf(stderr, "rebato: cannot start %s: %s\n", core, strerror(errno));
    return 127;
}
