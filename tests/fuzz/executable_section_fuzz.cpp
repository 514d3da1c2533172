// Fuzz target: arbitrary bytes as an executable file whose ".project" section is looked for: the
// reader refuses them or maps a section that lies whole within the file.
#include "fuzz-support.h"
#include "installer/executable-section.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = "/tmp/executable_section_fuzz." + std::to_string(getpid());
    FILE* file = std::fopen(s_path.c_str(), "wb");
    FuzzRequire(file != nullptr);
    FuzzRequire(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    KwExecutableSection section{};
    if (KwExecutableSectionMap(s_path.c_str(), ".project", section)) {
        FuzzRequire(section.data != nullptr && section.size <= size);
        // Every byte of the section is there to read (a byte past the file would fault).
        volatile uint8_t last = 0;
        for (uint32_t i = 0; i < section.size; i++)
            last = section.data[i];
        (void)last;
        KwExecutableSectionUnmap(section);
    }
    std::remove(s_path.c_str());
    return 0;
}
