// The engine program run under a test's X server: a fresh folder with the program and a capsule
// of a stack beside it, one or more copies started there, and their ends waited for.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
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
        if (!makeFolder())
            return false;
        std::string program = folder + "/orvane";
        if (link(ORVANE_PROGRAM, program.c_str()) != 0 &&
            std::system(("cp '" ORVANE_PROGRAM "' '" + program + "'").c_str()) != 0)
            return false;
        if (!linkCompanions())
            return false;
        std::ofstream(folder + "/stack.txt") << stack_script;
        std::string build = "'" ORVANE_SOURCE_DIR "/tools/make-capsule' build -o '" + program +
                            ".dat' --main '" + folder + "/stack.txt'";
        return std::system(build.c_str()) == 0;
    }
    // Another copy of the program in the folder, with the arguments after the program's path.
    pid_t launch(const std::string& display_name, const Environment& environment = {},
                 const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> command{folder + "/orvane"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return spawn(command, display_name.c_str(), environment);
    }
    // The program's companion libraries ("orvane-*.so" beside it), which it loads from its own
    // folder, linked into the run's folder.
    bool linkCompanions() {
        std::filesystem::path build = std::filesystem::path(ORVANE_PROGRAM).parent_path();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(build, error)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("orvane-", 0) == 0 && entry.path().extension() == ".so" &&
                symlink(entry.path().c_str(), (folder + "/" + name).c_str()) != 0)
                return false;
        }
        return !error;
    }
    // `make run`'s script on the program's build folder.
    bool startExample(const char* display_name) {
        std::string program = ORVANE_PROGRAM;
        return makeFolder() && (pid = spawn({ORVANE_SOURCE_DIR "/scripts/run-example",
                                             program.substr(0, program.rfind('/'))},
                                            display_name, {})) > 0;
    }
    // The command in the folder with $DISPLAY set to the name (null: unset) and the variables of
    // the environment; its standard output goes to output.txt there.
    pid_t spawn(const std::vector<std::string>& command, const char* display_name,
                const Environment& environment) {
        pid_t child = fork();
        if (child == 0) {
            int output = ::open((folder + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                0644);
            if (chdir(folder.c_str()) != 0 || output < 0 || dup2(output, STDOUT_FILENO) < 0)
                _exit(126);
            if (display_name != nullptr)
                setenv("DISPLAY", display_name, 1);
            else
                unsetenv("DISPLAY");
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& argument : command)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return child;
    }
    bool makeFolder() {
        char pattern[] = "/tmp/orvane-x11-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        folder = pattern;
        return true;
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
