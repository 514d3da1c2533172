// The engine program run under a test's X server: a fresh folder with the program and a capsule
// of a stack beside it, one or more copies started there, and their ends waited for.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

inline bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EngineRun {
    using Environment = std::vector<std::pair<std::string, std::string>>;
    std::string folder;
    pid_t pid = -1;

    // The folder, the program and the capsule of the stack, then one copy running.
    bool start(const std::string& display_name, const std::string& stack_script,
               const Environment& environment = {}) {
        return prepare(stack_script) && (pid = launch(display_name, environment)) > 0;
    }
    bool prepare(const std::string& stack_script) {
        char pattern[] = "/tmp/orvane-x11-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        folder = pattern;
        std::string program = folder + "/orvane";
        if (link(ORVANE_PROGRAM, program.c_str()) != 0 &&
            std::system(("cp '" ORVANE_PROGRAM "' '" + program + "'").c_str()) != 0)
            return false;
        std::ofstream(folder + "/stack.txt") << stack_script;
        std::string build = "'" ORVANE_SOURCE_DIR "/tools/make-capsule' build -o '" + program +
                            ".dat' --main '" + folder + "/stack.txt'";
        return std::system(build.c_str()) == 0;
    }
    // Another copy of the program in the folder, with the arguments after the program's path.
    pid_t launch(const std::string& display_name, const Environment& environment = {},
                 const std::vector<std::string>& arguments = {}) {
        std::string program = folder + "/orvane";
        pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", display_name.c_str(), 1);
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return child;
    }
    // The exit status, or -1 when the program had not ended in the time (it is then killed).
    static int Finish(pid_t child, int milliseconds) {
        int status = 0;
        bool ended =
            WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, milliseconds);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int finish(int milliseconds) {
        int status = Finish(pid, milliseconds);
        pid = -1;
        return status;
    }
    ~EngineRun() {
        if (pid > 0)
            finish(0);
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }
};
