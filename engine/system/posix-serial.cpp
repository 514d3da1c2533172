// Serial ports: the settings string of "serialcontrolstring" applied to an open terminal device.
#include "system/posix-serial.h"
#include "system/utf8-strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <termios.h>

namespace {

// Parses space-separated key=value settings into a termios copy of the device's current state and
// writes that copy back once the whole string has been accepted. Each pair goes through
// ApplySetting, which picks the helper for its key; the helpers change only the copy. A false from
// any of them ends the work before the device is touched.
struct BaudRate {
    unsigned long rate;
    speed_t speed;
};
constexpr BaudRate kBaudRates[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

// Only the listed rates are accepted, with no rounding to a near one; input and output get the
// same speed.
bool ApplyBaud(termios& x_state, unsigned long rate) {
    for (const BaudRate& row : kBaudRates)
        if (row.rate == rate)
            return cfsetispeed(&x_state, row.speed) == 0 && cfsetospeed(&x_state, row.speed) == 0;
    return false;
}

bool ApplyParity(termios& x_state, char parity) {
    // Clearing all three flags first keeps an earlier parity from mixing with the new one. With
    // CMSPAR the parity bit is constant, and PARODD then selects mark over space.
    x_state.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case 'N': case 'n': return true;
    case 'E': case 'e': x_state.c_cflag |= PARENB; return true;
    case 'O': case 'o': x_state.c_cflag |= PARENB | PARODD; return true;
    case 'M': case 'm': x_state.c_cflag |= PARENB | PARODD | CMSPAR; return true;
    case 'S': case 's': x_state.c_cflag |= PARENB | CMSPAR; return true;
    default: return false;
    }
}

bool ApplyDataBits(termios& x_state, unsigned long bits) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (bits < 5 || bits > 8)
        return false;
    // CSIZE is a field of several bits, so it is cleared before the new size goes in; 7 bits takes
    // kSizes[2], CS7.
    x_state.c_cflag = (x_state.c_cflag & ~CSIZE) | kSizes[bits - 5];
    return true;
}

bool ApplyStopBits(termios& x_state, unsigned long bits) {
    if (bits != 1 && bits != 2)
        return false;
    x_state.c_cflag = bits == 2 ? x_state.c_cflag | CSTOPB : x_state.c_cflag & ~CSTOPB;
    return true;
}

bool ApplySetting(termios& x_state, const char* key, const char* value) {
    char* end;
    unsigned long number = strtoul(value, &end, 10);
    // The number must fill the value: "8" passes, "8x" and "x" do not. Parity ignores this result,
    // as its value is a letter.
    bool numeric = end != value && *end == '\0';
    if (strcasecmp(key, "baud") == 0)
        return numeric && ApplyBaud(x_state, number);
    if (strcasecmp(key, "parity") == 0)
        return strlen(value) == 1 && ApplyParity(x_state, value[0]);
    if (strcasecmp(key, "data") == 0)
        return numeric && ApplyDataBits(x_state, number);
    if (strcasecmp(key, "stop") == 0)
        return numeric && ApplyStopBits(x_state, number);
    return false;
}

} // namespace

bool KwSerialPortConfigure(int descriptor, KwStringRef settings) {
    KwSystemCString text(settings);
    termios state;
    if (!text || tcgetattr(descriptor, &state) != 0)
        return false;
    // Raw mode itself sets 8 data bits and no parity, so it has to come before the settings or it
    // would undo them.
    cfmakeraw(&state);
    // CLOCAL ignores the modem control lines; CREAD enables the receiver.
    state.c_cflag |= CLOCAL | CREAD;
    state.c_cc[VMIN] = 0; // a read returns at once with what has arrived
    state.c_cc[VTIME] = 0;
    const char* cursor = text.c_str();
    char key[32], value[32];
    int used;
    // %n stores the characters consumed and is not counted in the result, hence 2. For "baud=9600
    // parity=N" the first pass stores 9, leaving the cursor at " parity=N".
    while (sscanf(cursor, " %31[^= ]=%31s%n", key, value, &used) == 2) {
        if (!ApplySetting(state, key, value))
            return false;
        cursor += used;
    }
    while (*cursor == ' ')
        cursor++;
    // Leftover text that formed no pair fails the call before the device is changed.
    return *cursor == '\0' && tcsetattr(descriptor, TCSANOW, &state) == 0;
}
