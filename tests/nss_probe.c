// SPDX-License-Identifier: MIT
// A name-service module that must never run inside pelmora: once loaded into
// a process it leaves a mark at the root of the file system and aborts.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void MarkAndAbort(void) {
    close(open("/nss-probe-ran", O_WRONLY | O_CREAT, 0644));
    abort();
}
