// The framework pieces: the command bar's placement, the style set, the
// shared memory block and the machine-wide settings.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <fstream>
#include <random>

#include "app/field_colours.h"
#include "framework/command_bar_layout.h"
#include "framework/settings_store.h"
#include "framework/shared_memory.h"
#include "framework/style_set.h"
#include "framework/window_messages.h"
#include "platform/registry.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"

namespace kva::framework {
namespace {

namespace fs = std::filesystem;

// The main window's seven command buttons, SpeedButton48 (hidden) last.
const std::vector<BarItemSize> kCommandButtons = {{112, 25}, {129, 25}, {130, 25}, {98, 25},
                                                  {95, 25},  {94, 25},  {129, 25}};

TEST(CommandBarLayout, HeightAtTheDesignWidthAndWider) {
    struct Case {
        int innerWidth;
        int height;
    };
    for (const Case c : {Case{789, 51}, Case{915, 51}, Case{916, 26}, Case{1600, 26}}) {
        const BarLayout layout = layoutCommandBar(c.innerWidth, kCommandButtons);
        EXPECT_EQ(layout.height, c.height) << c.innerWidth;
        // The buttons themselves fill the first row.
        EXPECT_EQ(layout.positions.back(), (BarPoint{658, 0})) << c.innerWidth;
    }
}

TEST(CommandBarLayout, WrapsWhenTheNextButtonWouldNotFit) {
    const BarLayout layout = layoutCommandBar(600, kCommandButtons);
    const std::vector<BarPoint> expected = {{0, 0}, {112, 0}, {241, 0}, {371, 0}, {469, 0}, {0, 25}, {94, 25}};
    EXPECT_EQ(layout.positions, expected);
    EXPECT_EQ(layout.height, 51);
    // Taller items raise the row height for the rows after them.
    const BarLayout mixed = layoutCommandBar(100, {{60, 30}, {60, 20}});
    EXPECT_EQ(mixed.positions[1], (BarPoint{0, 30}));
    EXPECT_EQ(mixed.height, 30 + 30 + 30 + 1);
    EXPECT_EQ(layoutCommandBar(789, {}).height, 1);
}

TEST(StyleSetTest, DesignedColoursAndFonts) {
    const StyleSet set;
    EXPECT_EQ(set.style(Style::MustKeyin).colour, kAqua);
    EXPECT_EQ(set.style(Style::Display).colour, kInfoBackground);
    EXPECT_EQ(set.style(Style::InQuery).colour, kYellow);
    EXPECT_EQ(set.style(Style::Code).colour, kLime);
    EXPECT_EQ(set.style(Style::None).colour, kWindow);
    EXPECT_EQ(set.style(Style::Ignore).colour, kButtonFace);
    EXPECT_STREQ(set.style(Style::Code).fontFamily, "細明體");
    EXPECT_EQ(set.style(Style::Code).fontSize, 14);
    EXPECT_EQ(kva::fieldColour(FieldColour::MustKeyIn), kAqua);
    EXPECT_EQ(kva::fieldColour(FieldColour::Info), kInfoBackground);
}

TEST(SharedMemory, OwnerOnlyBlockHeldAndReleased) {
    const std::string name = "kva test block " + std::to_string(std::random_device()());
    SharedMemoryBlock block;
    std::string error;
    ASSERT_TRUE(block.open(name, 256, &error)) << error;
#ifndef _WIN32
    const fs::path file = fs::path("/dev/shm") / block.systemName().substr(1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 256);
#else
    EXPECT_EQ(block.systemName(), name) << "the launcher opens the block by its own name";
#endif
    static_cast<char*>(block.data())[255] = 'x';  // mapped for writing

    // A second holder of the same user opens the same block.
    SharedMemoryBlock second;
    ASSERT_TRUE(second.open(name, 256, &error)) << error;
    EXPECT_EQ(static_cast<char*>(second.data())[255], 'x');
    EXPECT_TRUE(second.release());
#ifndef _WIN32
    EXPECT_TRUE(fs::exists(file)) << "the creator still holds it";
#endif
    EXPECT_TRUE(block.release());
#ifndef _WIN32
    EXPECT_FALSE(fs::exists(file)) << "the creator removes the name";
#else
    // The name went with the last handle: a new block starts empty.
    SharedMemoryBlock again;
    ASSERT_TRUE(again.open(name, 256, &error)) << error;
    EXPECT_EQ(static_cast<char*>(again.data())[255], '\0');
#endif
    EXPECT_FALSE(block.isOpen());
}

TEST(MachineSettings, ImeNameWrittenWhenMissingAndKept) {
    const test::ScratchDir scratch("kva_machine");
    const fs::path dir = scratch.path();
    const fs::path file = dir / "sub" / "framework.ini";
    EXPECT_EQ(ensureImeName(file), big5::literal("注音"));
    EXPECT_EQ(machineSetting("IME_NAME", file), big5::literal("注音"));

    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[Framework]\r\nIME_NAME=" << big5::literal("新注音").bytes() << "\r\nTestAPServer=10.0.0.9\r\n";
    }
    EXPECT_EQ(ensureImeName(file), big5::literal("新注音"));
    EXPECT_EQ(machineSetting("IME_NAME", file), big5::literal("新注音")) << "an existing value is left alone";
    EXPECT_EQ(testServerAddress(file), Big5String::ascii("10.0.0.9"));
    EXPECT_EQ(testServerAddress(dir / "none.ini"), Big5String::ascii(kDefaultTestServer));
}

#ifndef _WIN32
// The file names the test server: one that others could have changed is not
// taken (it reads as missing), and says why.
TEST(MachineSettings, AFileOthersMayChangeIsNotTaken) {
    const test::ScratchDir scratch("kva_machine");
    const fs::path file = scratch.path() / "framework.ini";
    test::writeBytes(file, "[Framework]\r\nTestAPServer=10.6.6.6\r\n");
    const struct {
        mode_t mode;
        bool taken;
    } cases[] = {{0644, true}, {0600, true}, {0664, false}, {0646, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        EXPECT_EQ(testServerAddress(file), Big5String::ascii(c.taken ? "10.6.6.6" : kDefaultTestServer));
        EXPECT_EQ(settingsFileProblem(file).has_value(), !c.taken);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        EXPECT_EQ(testServerAddress(file), Big5String::ascii(kDefaultTestServer)) << "another user's file";
    }
}
#endif

// The machine-wide values of the Windows build live in the registry: a Big5
// value goes in as text and comes back as the same bytes.
TEST(MachineSettings, RegistryValuesKeepTheirText) {
    if (!platform::hasRegistry()) {
        EXPECT_FALSE(platform::machineRegistryValue(kFrameworkRegistryKey, "IME_NAME").has_value());
        EXPECT_FALSE(platform::setMachineRegistryValue("KVA\\Test", "IME_NAME", big5::literal("注音")));
        return;
    }
    std::string error;
    ASSERT_TRUE(platform::setMachineRegistryValue("KVA\\Test", "IME_NAME", big5::literal("新注音"), &error)) << error;
    EXPECT_EQ(platform::machineRegistryValue("KVA\\Test", "IME_NAME"), big5::literal("新注音"));
    EXPECT_FALSE(platform::machineRegistryValue("KVA\\Test", "Missing").has_value());
    EXPECT_FALSE(platform::machineRegistryValue("KVA\\No Such Key", "IME_NAME").has_value());
}

// WM_SETAP on Windows: a registered message, posted to the program's own
// window and read back from its queue with its request.
TEST(WindowMessages, SetApIsARegisteredMessageWithItsRequest) {
#ifdef _WIN32
    const unsigned setAp = registerWindowMessages();
    EXPECT_GE(setAp, 0xC000u) << "registered messages have numbers of their own";
    EXPECT_EQ(registerWindowMessages(), setAp);
    EXPECT_EQ(::RegisterWindowMessageW(L"WM_SETAP"), setAp) << "another program gets the same number";

    // A message-only window (it needs no display), as another program posts to ours.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"kva test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(::PostMessageW(window, setAp, 7, 0));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, window, setAp, setAp, PM_REMOVE));
    EXPECT_EQ(setApRequest(&msg), 7L);
    msg.message = WM_PAINT;
    EXPECT_FALSE(setApRequest(&msg).has_value());
    ::DestroyWindow(window);
#else
    EXPECT_EQ(registerWindowMessages(), 0u) << "the socket carries WM_SETAP here";
    EXPECT_FALSE(setApRequest(nullptr).has_value());
    EXPECT_EQ(postSetApToOwnWindows(7), 0);
#endif
}

}  // namespace
}  // namespace kva::framework
