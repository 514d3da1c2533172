// Random bytes from the kernel's generator.
#include "system-internal.h"

#include <cerrno>
#include <sys/random.h>

// The kernel may hand out fewer bytes than asked, or be interrupted.
const char* KwSSystemRandomFill(uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == ENOSYS)
            return "Failed to generate random data: failed to acquire cryptographic context";
        if (got <= 0)
            return "Failed to generate random data";
        bytes += got;
        count -= size_t(got);
    }
    return nullptr;
}
