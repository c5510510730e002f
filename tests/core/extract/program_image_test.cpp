// The image's own storage: uninitialised, huge-page backed when large, and
// still an ordinary value (copies are deep, moves leave the source empty).
#include <gtest/gtest.h>

#include <string>

#include "core/extract/extract_test_util.h"
#include "extract/program_image.h"

namespace tralkin {
namespace {

using test::TempFolder;
using test::WriteBytes;

TEST(ImageBytes, CopiesAreDeepAndMovesEmptyTheSource) {
    // Both storages: the heap below 2 MiB, an anonymous mapping above.
    for (std::size_t size : {std::size_t{3}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        ImageBytes a;
        ASSERT_TRUE(a.AllocateUninitialised(size));
        for (std::size_t i = 0; i < size; ++i) a[i] = static_cast<std::uint8_t>(i * 7);
        ImageBytes copy = a;
        copy[size - 1] ^= 0xFF;
        EXPECT_NE(copy[size - 1], a[size - 1]);
        EXPECT_EQ(copy.size(), size);

        ImageBytes moved = std::move(a);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(a.data(), nullptr);
        EXPECT_EQ(moved.size(), size);
        EXPECT_EQ(moved[size - 1], static_cast<std::uint8_t>((size - 1) * 7));

        moved = copy;  // replaces the mapping with a copy of another
        EXPECT_EQ(moved[size - 1], copy[size - 1]);
        moved.Truncate(1);
        EXPECT_EQ(moved.size(), 1u);
        moved.Release();
        EXPECT_TRUE(moved.empty());
    }
}

TEST(LoadProgramFile, LargeFilesReadWhole) {
    TempFolder dir;
    std::string bytes((std::size_t{2} << 20) + 5, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    WriteBytes(dir / "big.exe", bytes);
    std::filesystem::path name = dir / "big.exe";
    ProgramImage image;
    ASSERT_TRUE(LoadProgramFile(name, image).ok());
    ASSERT_EQ(image.length, static_cast<std::int32_t>(bytes.size()));
    EXPECT_TRUE(image.AsChars() == bytes);
}

}  // namespace
}  // namespace tralkin
