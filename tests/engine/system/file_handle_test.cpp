// Memory file handles and the IO status codes the system layer makes of them.
#include "system/file-io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(MemoryFileHandle, BorrowedBuffersAreReadOnlyAndBounded) {
    const char text[] = "0123456789";
    KwFileHandle* handle = KwS_openmemoryread(text, 10);
    EXPECT_FALSE(handle->write("x", 1));
    EXPECT_FALSE(handle->truncate());
    EXPECT_FALSE(handle->putBack('0')); // nothing read yet
    EXPECT_EQ(KwS_seek_set(handle, 10), kKwIOStatusNormal);
    EXPECT_EQ(KwS_seek_set(handle, 11), kKwIOStatusError);
    EXPECT_EQ(KwS_seek_end(handle, -4), kKwIOStatusNormal);
    char buffer[100];
    uint32_t read = 0;
    EXPECT_EQ(KwS_readsome(buffer, 100, read, handle), kKwIOStatusEnd);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(memcmp(buffer, "6789", 4), 0);
    EXPECT_EQ(KwS_seek_cur(handle, -2), kKwIOStatusNormal);
    EXPECT_EQ(KwS_readfixed(buffer, 3, handle), kKwIOStatusError); // only 2 left
    EXPECT_EQ(KwS_tell(handle), 10);
    EXPECT_EQ(KwS_fsize(handle), 10);
    void* taken;
    size_t length;
    EXPECT_EQ(KwS_closetakingbuffer(handle, taken, length),
              kKwIOStatusError); // not its buffer to give
}

TEST(MemoryFileHandle, WrittenBuffersGrowAndAreHandedOut) {
    KwFileHandle* handle = KwS_openmemorywrite();
    char block[5000];
    memset(block, 'a', sizeof block);
    EXPECT_EQ(KwS_write(block, 1, sizeof block, handle), kKwIOStatusNormal);
    EXPECT_EQ(KwS_write("bc", 2, 1, handle), kKwIOStatusNormal);
    EXPECT_EQ(KwS_seek_set(handle, 4999), kKwIOStatusNormal);
    EXPECT_EQ(KwS_write("Z", 1, 1, handle), kKwIOStatusNormal); // overwrites in place
    EXPECT_EQ(KwS_fsize(handle), 5002);
    void* taken = nullptr;
    size_t length = 0;
    ASSERT_EQ(KwS_closetakingbuffer(handle, taken, length), kKwIOStatusNormal);
    ASSERT_EQ(length, 5002u);
    EXPECT_EQ(memcmp(static_cast<char*>(taken) + 4998, "aZbc", 4), 0);
    free(taken);

    KwFileHandle* empty = KwS_openmemorywrite();
    EXPECT_EQ(KwS_closetakingbuffer(empty, taken, length), kKwIOStatusError); // no buffer results
}

} // namespace
