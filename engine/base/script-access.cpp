/*
 * Holds the count behind the no-script regions, zero at start-up.
 */
#include "base/script-access.h"

uint32_t Kwnoscriptaccess = 0;
