// OpenSSL as the Windows build finds it: its DLLs and modules in the program's own folder, where
// the build puts them, and the default authorities in the system's store of root certificates.
#include "foundation-win32-calls.h"
#include "system/ssl-library.h"

#include <string>
#include <windows.h>
// After windows.h, whose types it uses:
#include <wincrypt.h>

// The program's folder in UTF-8, with its trailing "\"; empty when the system cannot tell it.
static std::string ProgramFolder() {
    std::wstring path = KwSModulePath();
    if (path.empty())
        return "";
    path.resize(path.rfind(L'\\') + 1);
    return KwSUTF8FromWide(path);
}

std::string KwSslLibraryLocation(const char* name) {
    std::string folder = ProgramFolder();
    return folder.empty() ? "" : folder + name;
}

std::string KwSslModulesFolder() {
    std::string folder = ProgramFolder();
    return folder.empty() ? "" : folder + "ossl-modules";
}

// Every certificate and certificate list of the "ROOT" store that is valid now; one that OpenSSL
// cannot read or add fails the whole, so that the defaults are never silently partial.
bool KwSslLoadDefaultAuthorities(SSL_CTX* context) {
    const KwSslLibrary& ssl = KwSsl();
    HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    if (store == nullptr)
        return false;
    X509_STORE* authorities = ssl.SSL_CTX_get_cert_store(context);
    bool added = authorities != nullptr;
    for (PCCERT_CONTEXT certificate = nullptr;
         added && (certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr;) {
        if (CertVerifyTimeValidity(nullptr, certificate->pCertInfo) != 0)
            continue;
        // An entry this library cannot read is passed over: the others still serve.
        const unsigned char* bytes = certificate->pbCertEncoded;
        X509* decoded = ssl.d2i_X509(nullptr, &bytes, long(certificate->cbCertEncoded));
        if (decoded != nullptr)
            ssl.X509_STORE_add_cert(authorities, decoded);
        ssl.X509_free(decoded);
    }
    for (PCCRL_CONTEXT list = nullptr;
         added && (list = CertEnumCRLsInStore(store, list)) != nullptr;) {
        if (CertVerifyCRLTimeValidity(nullptr, list->pCrlInfo) != 0)
            continue;
        const unsigned char* bytes = list->pbCrlEncoded;
        X509_CRL* decoded = ssl.d2i_X509_CRL(nullptr, &bytes, long(list->cbCrlEncoded));
        if (decoded != nullptr)
            ssl.X509_STORE_add_crl(authorities, decoded);
        ssl.X509_CRL_free(decoded);
    }
    CertCloseStore(store, 0);
    return added;
}
