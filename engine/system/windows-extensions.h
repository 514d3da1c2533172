// The operations of the Windows extension interface as free functions: each answers "not
// supported" in its text out-parameter when the system has no such interface, as it would from
// a system without a registry or multimedia command strings.
#pragma once

#include "foundation.h"

// True unless the call itself failed; a failure the interface reports is its error text (or, for
// a media command, the reply with failed set).
bool KwS_mediacommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed);
bool KwS_queryregistry(KwStringRef key, KwValueRef& r_value, KwStringRef& r_type,
                       KwStringRef& r_error);
bool KwS_setregistry(KwStringRef key, KwValueRef value, KwStringRef type, KwStringRef& r_error);
bool KwS_deleteregistry(KwStringRef key, KwStringRef& r_error);
bool KwS_listregistry(KwStringRef key, KwStringRef& r_list, KwStringRef& r_error);
