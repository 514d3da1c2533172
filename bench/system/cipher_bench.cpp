// AES-256-CBC with a password over 100 MB through the script's encrypt and decrypt commands,
// beside the openssl tool's "enc" over the same file in the same run. Both read the file; the
// tool also writes its output files, as it has no other place for them.
#include "system/beside-peers.h"

#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kBytes = int64_t(100) << 20;

struct DataFile {
    std::string folder;
    DataFile() {
        char name[] = "/tmp/orvane-cipher-bench-XXXXXX";
        if (mkdtemp(name) == nullptr)
            return;
        folder = name;
        KwBenchShell("head -c " + std::to_string(kBytes) + " /dev/urandom > " + folder + "/data");
    }
    ~DataFile() {
        if (!folder.empty())
            KwBenchShell("rm -rf " + folder);
    }
};

DataFile& TheData() {
    static DataFile data;
    return data;
}

void ScriptEncryptDecrypt(benchmark::State& state) {
    std::string script = "on run\nput URL \"binfile:" + TheData().folder +
                         "/data\" into d\n"
                         "encrypt d using \"aes-256-cbc\" with password \"bench\"\n"
                         "if the result <> empty then nosuchcommand\n"
                         "decrypt it using \"aes-256-cbc\" with password \"bench\"\n"
                         "if it <> d then nosuchcommand\nend run";
    KwBenchTime(state, "script aes-256-cbc", kBytes, [&] { return KwBenchRunScript(script); });
}

void OpensslEncryptDecrypt(benchmark::State& state) {
    std::string in = TheData().folder + "/data", out = TheData().folder + "/enc",
                back = TheData().folder + "/back";
    // The tool notes on standard error that the key derivation is the old one.
    std::string command = "openssl enc -aes-256-cbc -md md5 -pass pass:bench -in " + in + " -out " +
                          out +
                          " 2>/dev/null && openssl enc -d -aes-256-cbc -md md5 "
                          "-pass pass:bench -in " +
                          out + " -out " + back + " 2>/dev/null && cmp -s " + in + " " + back;
    KwBenchTime(state, "openssl enc", kBytes, [&] { return KwBenchShell(command); });
}

BENCHMARK(ScriptEncryptDecrypt)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpensslEncryptDecrypt)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchBesidePeersMain(
        argc, argv, [] { KwBenchPrintRatio("script aes-256-cbc", "openssl enc", 1.2); });
}
