// What the host's fibers and the portable chain share.
#pragma once

#include <cstddef>

// The host's page size, and a size rounded up to whole pages.
size_t KwFiberPageSize();
size_t KwFiberRoundToPages(size_t size);
