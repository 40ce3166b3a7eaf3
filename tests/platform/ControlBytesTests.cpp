// The bytes a text from outside has marked: each below 0x20 and 0x7F, none of the others,
// and those the caller keeps.
#include "platform/ControlBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlBytes, EveryByteBelowTheBlankAndDeleteAreMarkedAndNoOther) {
    std::string all;
    for (int n = 0; n < 256; ++n)
        all += static_cast<char>(n);
    const std::string marked = AfxMarkControlBytes(all, "\t");
    ASSERT_EQ(marked.size(), all.size());
    for (int n = 0; n < 256; ++n) {
        const bool bMarked = (n < 0x20 && n != '\t') || n == 0x7F;
        EXPECT_EQ(marked[static_cast<std::size_t>(n)],
                  bMarked ? '?' : all[static_cast<std::size_t>(n)])
            << "byte " << n;
    }
}

} // namespace
