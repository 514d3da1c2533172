// A stack saved to a file at one version and that file read back as a new stack, for the tests of
// control records that check what a whole stack file keeps.
#pragma once

#include "stack_io_test_support.h"
#include "stacks/stack-file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

// Fails the calling test (use ASSERT_NO_FATAL_FAILURE) when the save or the read fails; the caller
// owns r_again.
inline void SaveAndReadBack(KwStack* stack, const std::string& path, uint32_t version,
                            KwStack*& r_again) {
    r_again = nullptr;
    ASSERT_EQ(KwDispatcherSaveStack(stack, Owned<__KwString>(MakeString(path.c_str())).get(),
                                    version),
              kKwIOStatusNormal);
    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), {});
    BytesReader reader(file);
    const char* message = nullptr;
    ASSERT_EQ(KwDispatcherReadFile(Owned<__KwString>(MakeString(path.c_str())).get(),
                                   reader.handle(), nullptr, r_again, message),
              kKwIOStatusNormal)
        << (message != nullptr ? message : "");
}
