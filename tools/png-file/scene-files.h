// The loop of the tools that draw test scenes to PNG files: DIRECTORY/NAME.png for each scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A scene as drawn: its premultiplied pixels (null when it could not be drawn), which `owner`
// keeps alive until the file is written.
struct DrawnScene {
    const char* name;
    uint32_t width, height;
    const uint32_t* pixels;
    std::shared_ptr<void> owner;
};

// Checks the arguments (one DIRECTORY), draws each of `count` scenes and writes it, naming each
// file written on standard output and each failure on standard error. Answers the exit status.
int WriteSceneFiles(int argc, char** argv, size_t count,
                    const std::function<DrawnScene(size_t)>& draw);
