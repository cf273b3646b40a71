// SPDX-License-Identifier: MIT
// The C library's own resolver, linked static as pelmora is: in a throwaway
// root whose name-service switch names the probe module, it loads the module
// and dies of it, which shows that the roots of test_resolver can catch one.
#include <netdb.h>
#include <stddef.h>

int main(void) {
    struct addrinfo* found = NULL;
    return getaddrinfo("rates.pelmora.test", NULL, NULL, &found) == 0 ? 0 : 1;
}
