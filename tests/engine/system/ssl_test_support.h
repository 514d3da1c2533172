// What the SSL tests share: a folder of their own for keys and certificates, files in it, and the
// openssl command-line tool, which makes the keys and checks the engine's output independently.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

class SslFolder {
  public:
    SslFolder() {
        std::error_code error;
        // With "/" between its parts, the form script paths take on every host.
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "orvane-ssl-XXXXXX").generic_string();
        if (!error && mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~SslFolder() {
        if (!path_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
            EXPECT_FALSE(error) << error.message();
        }
    }
    SslFolder(const SslFolder&) = delete;
    SslFolder& operator=(const SslFolder&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Runs a command of the openssl tool in the folder, its error output dropped; true when it
    // succeeded.
    bool run(const std::string& command) const {
#ifdef _WIN32
        // The tool's build names its configuration and modules by folders of the machine it was
        // built on: here they are a configuration of the folder's own and the modules beside the
        // tool, found on the path.
        write("openssl.cnf", "[req]\ndistinguished_name = name\n[name]\n");
        std::string line = "set \"OPENSSL_CONF=" + file("openssl.cnf") +
                           "\" && for %i in (openssl.exe) do @set "
                           "\"OPENSSL_MODULES=%~dp$PATH:i..\\lib\\ossl-modules\" && cd /d \"" +
                           path_ + "\" && " + command + " 2>nul";
#else
        std::string line = "cd '" + path_ + "' && " + command + " 2>/dev/null";
#endif
        return std::system(line.c_str()) == 0;
    }

  private:
    std::string path_;
};

inline std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}
