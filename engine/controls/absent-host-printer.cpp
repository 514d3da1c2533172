// The system printer of a build without a print server client: there is no device, so a job
// sent to the printer fails to start and the printer list is empty; a job printed to a file is
// written as a PDF document by the custom printer's device, as on every host.
#include "controls/host-printer.h"

#include "controls/custom-printer.h"

#include <new>

namespace {
class KwAbsentHostPrinter : public KwPrinter {
  protected:
    void doReset() override { syncDevice(); }
    void doFinalize() override {}
    bool doSetDeviceName(const char*) override { return false; }
    bool doSetDeviceSettings(KwDataRef) override { return false; }
    std::string doGetDeviceName() override { return {}; }
    bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) override {
        r_settings.clear();
        return true;
    }
    void doSyncSettings() override { syncDevice(); }
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }

    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        if (getDeviceOutputType() != kKwPrinterOutputFile || getDeviceOutputLocation().empty())
            return kKwPrinterResultError;
        return KwCustomPrinterDeviceBegin(*this, job_name, getDeviceOutputLocation().c_str(), nullptr, r_device);
    }

    KwPrinterResult doEndPrint(KwPrinterDevice* device) override { return KwCustomPrinterDeviceFinish(device); }

  private:
    void syncDevice() {
        setDeviceFeatures(0);
        setDeviceRectangle(getPageRectangle());
        clearSettingsChanged();
    }
};
} // namespace

KwPrinter* KwHostPrinterCreate() {
    return new (std::nothrow) KwAbsentHostPrinter;
}

bool KwHostPrinterListNames(std::string& r_names) {
    r_names.clear();
    return true;
}
