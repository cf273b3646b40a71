// SPDX-License-Identifier: MIT
// The floor peer of compare.sh: runs a command (the bare curl transfer), then
// makes one write(2) per table line, as any program printing the table must.
//
//   floor_peer LINES LENGTH COMMAND...
//
// After COMMAND ends successfully, writes LINES lines of LENGTH bytes, line
// feed included, to standard output, one write each, whatever it accepts.
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 4) {
        fputs("usage: floor_peer LINES LENGTH COMMAND...\n", stderr);
        return 2;
    }
    const unsigned long lines = strtoul(argv[1], NULL, 10);
    const size_t length = strtoul(argv[2], NULL, 10);
    if (length == 0) return 2;

    pid_t child;
    if (posix_spawnp(&child, argv[3], NULL, NULL, argv + 3, environ) != 0) {
        perror("floor_peer: spawn");
        return 1;
    }
    int status;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fputs("floor_peer: the command failed\n", stderr);
        return 1;
    }

    char* line = malloc(length);
    if (line == NULL) return 1;
    memset(line, '-', length - 1);
    line[length - 1] = '\n';
    int status_of_writes = 0;
    for (unsigned long i = 0; i < lines && status_of_writes == 0; ++i) {
        if (write(STDOUT_FILENO, line, length) < 0) status_of_writes = 1;
    }
    free(line);
    return status_of_writes;
}
