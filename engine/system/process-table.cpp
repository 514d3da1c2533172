// The table of open processes: child processes started by scripts, with their pipes.
#include "system/process-table.h"
#include "system/file-handle.h"
#include "system/system-interface.h"

std::vector<KwProcessRow> KwOpenProcesses;

void KwOpenProcessesPrune() {
    if (Kwsysteminterface != nullptr)
        Kwsysteminterface->checkProcesses();
    for (size_t index = 0; index < KwOpenProcesses.size();) {
        KwProcessRow& row = KwOpenProcesses[index];
        if (row.pid != 0 || !row.read_ahead.empty() ||
            (row.reader != nullptr && KwProcessReaderHasOutput(row.reader))) {
            index++;
            continue;
        }
        if (row.reader != nullptr)
            row.reader->close();
        if (row.writer != nullptr)
            row.writer->close();
        KwValueRelease(row.name);
        KwOpenProcesses.erase(KwOpenProcesses.begin() + long(index));
    }
}

bool KwOpenProcessesFind(KwNameRef name, uint32_t& r_index) {
    KwOpenProcessesPrune();
    for (size_t index = KwOpenProcesses.size(); index-- > 0;)
        if (KwOpenProcesses[index].name == name) {
            r_index = uint32_t(index);
            return true;
        }
    return false;
}
