// The print server's client (CUPS and the libraries it brings: Kerberos, Avahi, GnuTLS) is the
// program's print library, loaded the first time the system printer asks the server: a run that
// never prints, nor reads the printers or their settings, never loads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using KwCupsOptions = std::vector<std::pair<std::string, std::string>>;

struct KwCupsClient {
    // The named destination, or the server's default for an empty name: its name and the
    // printer features (kKwPrinterFeature...) its printer-type bits offer. False for none.
    bool (*findDestination)(const char* name, std::string& r_name, uint32_t& r_features);
    // The names of the server's destinations (instances left out), one a line.
    void (*listDestinations)(std::string& r_names);
    // The options of an option text ("name=value ..."), in order.
    void (*parseOptions)(const char* text, KwCupsOptions& r_options);
    // Submits the document as a job with the option text; false when the server refuses it.
    bool (*printFile)(const char* destination, const char* path, const char* title,
                      const char* options);
};

// Loads the library on the first call; null when it cannot be loaded.
const KwCupsClient* KwCupsClientLoad();

// The library's entry: its table.
#define KW_PRINT_LIBRARY "orvane-print"
#define KW_PRINT_LIBRARY_ENTRY "KwCupsClientTable"
