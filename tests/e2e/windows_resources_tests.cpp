// The cross-built dq7.exe carries what Explorer and the task bar show: the
// game's icon at every size of the icon theme, the same pictures, and a
// version resource naming the product, its version and what it is; and it
// loads where the system has no UI Automation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/icon_pictures.h"
#include "tests/e2e/pe_resources.h"

constexpr uint32_t RT_ICON = 3, RT_GROUP_ICON = 14, RT_VERSION = 16;

class WindowsExecutable : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(DQ7_WINDOWS_EXECUTABLE, std::ios::binary);
        ASSERT_TRUE(in) << "no " << DQ7_WINDOWS_EXECUTABLE << "; run scripts/windows/build.sh";
        image = std::string(std::istreambuf_iterator<char>(in), {});
        resources = pe_resources_read(image);
        ASSERT_FALSE(resources.empty()) << "dq7.exe has no resources";
    }
    std::vector<const pe_resource*> of_type(uint32_t type) const
    {
        std::vector<const pe_resource*> found;
        for (const pe_resource& resource : resources)
            if (resource.type == type)
                found.push_back(&resource);
        return found;
    }

    std::string image;
    std::vector<pe_resource> resources;
};

TEST_F(WindowsExecutable, HoldsTheIconThemesPicturesAsItsOnlyIcon)
{
    // One icon group, the one the window class is registered with.
    const std::vector<const pe_resource*> groups = of_type(RT_GROUP_ICON);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->name, "GLUT_ICON");

    // Its directory: a count, then 14 bytes per picture ending in the
    // number of the RT_ICON resource that holds it.
    const std::string& group = groups[0]->data;
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(group[at])) | uint32_t(uint8_t(group[at + 1])) << 8; };
    ASSERT_GE(group.size(), 6u);
    const uint32_t count = u16(4);
    ASSERT_EQ(group.size(), 6 + 14 * size_t(count));
    std::vector<int> sizes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = u16(6 + 14 * i + 12);
        const pe_resource* image = nullptr;
        for (const pe_resource* candidate : of_type(RT_ICON))
            if (candidate->id == id)
                image = candidate;
        ASSERT_NE(image, nullptr) << "picture " << id << " of the group is missing";
        const icon_picture picture = icon_resource_picture(image->data);
        ASSERT_GT(picture.width, 0) << "picture " << id << " cannot be read";
        const std::string name = std::to_string(picture.width) + "x" + std::to_string(picture.height);
        EXPECT_TRUE(picture == png_file_picture(std::string(DQ7_ICON_THEME_DIR) + "/" + name + "/apps/dq7.png"))
            << "the " << name << " picture differs from the icon theme's";
        sizes.push_back(picture.width);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

TEST_F(WindowsExecutable, NamesTheProductItsVersionAndWhatItIs)
{
    const std::vector<const pe_resource*> versions = of_type(RT_VERSION);
    ASSERT_EQ(versions.size(), 1u);
    pe_version version = pe_version_read(versions[0]->data);
    ASSERT_TRUE(version.valid) << "the version resource cannot be read";

    // The build's version, in the numbers and in the texts Explorer shows.
    const std::string expected = DQ7_VERSION;
    std::string numbers;
    for (int i = 0; i < 3; ++i)
        numbers += (i ? "." : "") + std::to_string(version.file_version[i]);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(version.file_version[3], 0);
    EXPECT_EQ(std::vector<uint16_t>(version.product_version, version.product_version + 4),
              std::vector<uint16_t>(version.file_version, version.file_version + 4));
    EXPECT_EQ(version.strings["ProductName"], "dq7");
    EXPECT_EQ(version.strings["ProductVersion"], expected);
    EXPECT_EQ(version.strings["FileVersion"], expected);
    EXPECT_EQ(version.strings["FileDescription"], "dq7 betting game");
    EXPECT_EQ(version.strings["OriginalFilename"], "dq7.exe");
}

// The screen readers' UI Automation library is looked up when a client
// asks, so the loader never needs it: Windows before 10 1709 lacks its
// notification event, and older systems lack the library. The MSAA calls
// come from libraries every Windows has.
TEST_F(WindowsExecutable, ImportsNoUiAutomationSoItLoadsOnEveryWindows)
{
    const std::vector<pe_import> imports = pe_imports_read(image);
    ASSERT_FALSE(imports.empty()) << "dq7.exe imports nothing";
    auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::vector<std::string> msaa;
    for (const pe_import& library : imports) {
        EXPECT_NE(lower(library.library), "uiautomationcore.dll");
        for (const std::string& function : library.functions) {
            EXPECT_NE(function.rfind("Uia", 0), 0u) << function << " from " << library.library;
            if (lower(library.library) == "oleacc.dll" || function == "NotifyWinEvent")
                msaa.push_back(function);
        }
    }
    std::sort(msaa.begin(), msaa.end());
    EXPECT_EQ(msaa, (std::vector<std::string>{"CreateStdAccessibleObject", "LresultFromObject", "NotifyWinEvent"}));
}
