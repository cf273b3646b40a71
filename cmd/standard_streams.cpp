// SPDX-License-Identifier: MIT
// Descriptors 0, 1 and 2 held open from the start, so that no file or socket
// of the run can take one of them and receive what is meant for the user.
#include "cmd/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pelmora::cmd {

void OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower descriptors are open by now, so the new one is `fd`.
        if (open("/dev/null", O_RDWR) != fd) _exit(kNoStandardStreamsStatus);
    }
}

}  // namespace pelmora::cmd
