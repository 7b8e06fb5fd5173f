// The resources built into tarvex.exe, read back as Windows reads them: the
// version information Explorer shows, the MAINICON images, and the manifest
// that selects the version 6 common controls and runs the program as its
// caller.
#include "platform/win32/win32_handles.h"
#include "tools/driver/command_line_builder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

#pragma pack(push, 2)
// Packed to two-byte alignment so each entry is 14 bytes, as in the group resource. Natural
// alignment would pad it to 16 and shift every entry offset below.
struct IconGroupEntry { // GRPICONDIRENTRY
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

// The program file loaded as data only.
class ResourceFile {
public:
    ResourceFile() : module_(LoadLibraryExA(kTarvex.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}

    std::string Data(LPCSTR name, LPCSTR type) const {
        HMODULE module = module_.Get();
        HRSRC found = module != nullptr ? FindResourceA(module, name, type) : nullptr;
        HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        // Each step is skipped once an earlier one fails, so a failed load or a missing resource
        // gives an empty string rather than a crash. The bytes are copied out of the module.
        return data == nullptr
                   ? std::string()
                   : std::string(static_cast<const char*>(data), SizeofResource(module, found));
    }

private:
    win32::UniqueModule module_;
};

std::vector<char> VersionBlock() {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(kTarvex.c_str(), &ignored);
    std::vector<char> block(size);
    // A size of zero means no version block could be read. The block is then emptied so that the
    // test's first assertion fails.
    if (size == 0 || !GetFileVersionInfoA(kTarvex.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

TEST(TarvexResources, VersionInformationNamesTheProductAndVersion1023) {
    std::vector<char> block = VersionBlock();
    ASSERT_FALSE(block.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so the high DWORD holds 1 and 0 and the low one 2 and 3,
    // giving version 1.0.2.3.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(3, 2));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(3, 2));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    // 0x409 and 1252 (0x4E4) together spell the block name 040904E4 queried below, so the
    // translation and the string table must agree.
    EXPECT_EQ(translation[0], 0x409);
    EXPECT_EQ(translation[1], 1252);

    const std::vector<std::pair<std::string, std::string>> strings = {
        {"FileVersion", "1.0.2.3"}, {"ProductVersion", "1.0.2.3"},
        {"ProductName", "Tarvex"},  {"FileDescription", "Quorven IDE file associations"},
        {"InternalName", "tarvex"}, {"OriginalFilename", "tarvex.exe"},
        {"CompanyName", "Tarvex"}};
    for (const auto& [name, expected] : strings) {
        char* value = nullptr;
        const std::string path = "\\StringFileInfo\\040904E4\\" + name;
        ASSERT_TRUE(
            VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << name;
        EXPECT_EQ(std::string(value), expected) << name;
    }
}

TEST(TarvexResources, MainIconHasSixSquare32BitImagesFrom16To256Pixels) {
    const ResourceFile file;
    const std::string group = file.Data("MAINICON", MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    // The group begins with three WORDs, and the third, at byte 4, is the image count. Entries
    // follow from byte 6, so six images make 6 + 6 * 14 = 90 bytes.
    const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(group.size(), 6 + count * sizeof(IconGroupEntry));

    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const auto* entry =
            reinterpret_cast<const IconGroupEntry*>(group.data() + 6 + i * sizeof(IconGroupEntry));
        // A width byte cannot hold 256, so 0 stands for it.
        const int size = entry->width == 0 ? 256 : entry->width;
        SCOPED_TRACE(size);
        EXPECT_EQ(entry->width, entry->height);
        EXPECT_EQ(entry->bitCount, 32);
        const std::string image = file.Data(MAKEINTRESOURCEA(entry->id), MAKEINTRESOURCEA(3));
        ASSERT_EQ(image.size(), entry->bytesInRes);
        if (image.rfind("\x89PNG", 0) == 0) {
            // IHDR: width and height (big-endian), bit depth 8, colour type 6 (RGBA).
            EXPECT_EQ(static_cast<unsigned char>(image[19]), size & 0xFF);
            EXPECT_EQ(image[24], 8);
            EXPECT_EQ(image[25], 6);
        } else {
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
            EXPECT_EQ(header->biWidth, size);
            // An icon bitmap's height counts the colour image and its mask stacked, hence twice
            // the width.
            EXPECT_EQ(header->biHeight, 2 * size);
            EXPECT_EQ(header->biBitCount, 32);
        }
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

TEST(TarvexResources, ManifestAsksForCommonControls6AndTheCallersRights) {
    const ResourceFile file;

    const std::string manifest = file.Data(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));

    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
          "publicKeyToken=\"6595b64144ccf1df\"", "level=\"asInvoker\"", "uiAccess=\"false\"",
          "name=\"Tarvex.Tarvex\"", "version=\"1.0.2.3\""}) {
        // A plain substring search, so attribute order does not matter, but each attribute must be
        // spelt exactly so, with double quotes and no spaces.
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

} // namespace
} // namespace tarvex::e2e
