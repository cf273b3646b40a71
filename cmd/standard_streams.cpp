// The standard streams made safe from the start: descriptors 0, 1 and 2 held
// open, and a reader that has gone away costing lines, not the run.
#include "cmd/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pelmora {

void OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower descriptors are open by now, so the new one is `fd`.
        if (open("/dev/null", O_RDWR) != fd) _exit(kNoStandardStreamsStatus);
    }
}

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

}  // namespace pelmora
