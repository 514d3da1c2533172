// The custom printer: printing to a destination ("pdf") through the PDF printer library, whose
// printer object draws each page as vector output. Its device also writes the documents of the
// system printer, which hands them to the print server.
#pragma once

#include "controls/printer.h"

// A device writing one document to the native path through a new library object: the document
// begun with the job name and the options (keys and string values; null for none). A refused
// document gives kKwPrinterResultError and no device.
KwPrinterResult KwCustomPrinterDeviceBegin(KwPrinter& printer, const char* job_name, const char* path,
                                           KwArrayRef options, KwPrinterDevice*& r_device);
// Finishes the document (the page still open ended first) and deletes the device.
KwPrinterResult KwCustomPrinterDeviceFinish(KwPrinterDevice* device);
