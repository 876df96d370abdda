// A file mapped into memory: its bytes as they are on disk, or nothing at all.
#include "runtime/MappedFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace rt {
namespace {

TEST(MappedFile, HoldsTheFilesBytesOrNothingForWhatIsNoFileToMap)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/qz-mapped-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    // 70000 bytes are 17 pages of 4096 and 368 bytes more, so the last page is only partly filled.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    // The temporary stream is destroyed at the end of the statement, which puts the bytes on disk
    // before the file is mapped.
    std::ofstream(dir / "font.ttf", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.ttf", std::ios::binary).flush();

    MappedFile file((dir / "font.ttf").string());
    ASSERT_TRUE(file);
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_EQ(std::memcmp(file.data(), bytes.data(), bytes.size()), 0);

    for (const std::filesystem::path& nothing : { dir / "missing.ttf", dir / "empty.ttf", dir }) {
        MappedFile none(nothing.string());
        EXPECT_FALSE(none) << nothing;
        EXPECT_EQ(none.data(), nullptr);
        EXPECT_EQ(none.size(), 0u);
    }
    // The first mapping is still open here; on POSIX systems a mapped file can be removed.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace rt
