// OpenSSL as the Windows build finds it: its DLLs and modules in the program's own folder, where
// the build puts them, and the default authorities in the system's store of root certificates.
#include "system/ssl-library.h"

#include <string>
#include <windows.h>
// After windows.h, whose types it uses:
#include <wincrypt.h>

// The program's folder in UTF-8, with its trailing "\"; empty when the system cannot tell it.
static std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.rfind(L'\\') + 1);
    int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0, nullptr,
                                   nullptr);
    std::string folder(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), folder.data(), size, nullptr,
                        nullptr);
    return folder;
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
        const unsigned char* bytes = certificate->pbCertEncoded;
        X509* decoded = ssl.d2i_X509(nullptr, &bytes, long(certificate->cbCertEncoded));
        added = decoded != nullptr && ssl.X509_STORE_add_cert(authorities, decoded) == 1;
        ssl.X509_free(decoded);
        if (!added)
            CertFreeCertificateContext(certificate);
    }
    for (PCCRL_CONTEXT list = nullptr;
         added && (list = CertEnumCRLsInStore(store, list)) != nullptr;) {
        if (CertVerifyCRLTimeValidity(nullptr, list->pCrlInfo) != 0)
            continue;
        const unsigned char* bytes = list->pbCrlEncoded;
        X509_CRL* decoded = ssl.d2i_X509_CRL(nullptr, &bytes, long(list->cbCrlEncoded));
        added = decoded != nullptr && ssl.X509_STORE_add_crl(authorities, decoded) == 1;
        ssl.X509_CRL_free(decoded);
        if (!added)
            CertFreeCRLContext(list);
    }
    CertCloseStore(store, 0);
    return added;
}
