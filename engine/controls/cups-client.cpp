// The entry of the print library: the CUPS calls the system printer makes.
#include "controls/cups-client.h"

#include "controls/printer.h"

#include <cups/cups.h>

#include <cstdlib>

namespace {

uint32_t FeaturesOf(const cups_dest_t& dest) {
    const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
    // The option is a bit mask written as decimal text. A missing option or text that is no number
    // gives 0, and so no features.
    unsigned long bits = type != nullptr ? std::strtoul(type, nullptr, 10) : 0;
    uint32_t features = 0;
    if (bits & CUPS_PRINTER_COLLATE)
        features |= kKwPrinterFeatureCollate;
    if (bits & CUPS_PRINTER_COPIES)
        features |= kKwPrinterFeatureCopies;
    if (bits & CUPS_PRINTER_COLOR)
        features |= kKwPrinterFeatureColor;
    if (bits & CUPS_PRINTER_DUPLEX)
        features |= kKwPrinterFeatureDuplex;
    return features;
}

bool FindDestination(const char* name, std::string& r_name, uint32_t& r_features) {
    // The name must not be null, since its first character is read; an empty one is passed on as
    // null, which asks for the default destination.
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, *name != '\0' ? name : nullptr, nullptr);
    if (dest == nullptr)
        return false;
    // Name and features are copied out before the destination is freed. When nothing is found the
    // results are left untouched.
    r_name = dest->name;
    r_features = FeaturesOf(*dest);
    cupsFreeDests(1, dest);
    return true;
}

void ListDestinations(std::string& r_names) {
    r_names.clear();
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        // An instance repeats the name of its printer, so listing it would give the same name
        // twice.
        if (dests[i].instance != nullptr)
            continue;
        // The separator goes before each name but the first, so the text has no trailing line
        // break.
        if (!r_names.empty())
            r_names += '\n';
        r_names += dests[i].name;
    }
    cupsFreeDests(count, dests);
}

void ParseOptions(const char* text, KwCupsOptions& r_options) {
    r_options.clear();
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(text, 0, &options);
    // The pairs are copied into strings because the parsed array is freed right after.
    for (int i = 0; i < count; i++)
        r_options.emplace_back(options[i].name, options[i].value);
    cupsFreeOptions(count, options);
}

bool PrintFile(const char* destination, const char* path, const char* title,
               const char* option_text) {
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(option_text, 0, &options);
    // CUPS answers with the job's number, and 0 stands for failure.
    bool submitted = cupsPrintFile(destination, path, title, count, options) != 0;
    cupsFreeOptions(count, options);
    return submitted;
}

} // namespace

// C linkage keeps the symbol's name equal to the KW_PRINT_LIBRARY_ENTRY text by which the
// library's entry is known. The functions must stand in the order of KwCupsClient's fields.
extern "C" const KwCupsClient* KwCupsClientTable() {
    static const KwCupsClient s_client = {FindDestination, ListDestinations, ParseOptions,
                                          PrintFile};
    return &s_client;
}
