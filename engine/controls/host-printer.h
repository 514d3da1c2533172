// The system printer of this host: the print settings over the CUPS destinations, jobs written as
// PDF documents (through the custom printer's library) and handed to the print server. Without a
// server, or with no printer on it, there is no device: jobs fail to start and the printer list
// is empty.
#pragma once

#include <string>

class KwPrinter;

// A new system printer, not yet initialised.
KwPrinter* KwHostPrinterCreate();

// The names of the server's printers, one a line; empty without a server. False when the list
// cannot be made.
bool KwHostPrinterListNames(std::string& r_names);
