// The system's OpenSSL, through the system's own library search, module folder and default
// authorities.
#include "system/ssl-library.h"

std::string KwSslLibraryLocation(const char* name) {
    return name;
}

std::string KwSslModulesFolder() {
    return "";
}

bool KwSslLoadDefaultAuthorities(SSL_CTX* context) {
    return KwSsl().SSL_CTX_set_default_verify_paths(context) == 1;
}
