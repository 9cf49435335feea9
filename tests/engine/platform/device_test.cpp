/*
 * Checks the Device classes from the address filter outwards. A table first pins which addresses
 * isOpenableWebAddress takes, then openWebAddress is driven through a recording subclass, a
 * HeadlessDevice and a DesktopDevice that starts a real child process. An address passes the
 * filter, then goes to the opener, and is recorded only if the opener took it; a refusal ends at
 * the filter with one log line when a log is attached. The remaining tests cover resolution
 * listeners and the screen saver setting, which needs SDL video to be up before it has an effect.
 */
#include "engine/core/device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/desktop_device.h"
#include "temp_folder.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

struct AddressCase {
    const char* address;
    bool openable;
};

class WebAddressCheck : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressCheck, AcceptsOnlyPlainHttpAndHttpsAddresses) {
    EXPECT_EQ(isOpenableWebAddress(GetParam().address), GetParam().openable)
        << '"' << GetParam().address << '"';
}

// Accepted rows come first, refused rows after the empty address. Several refusals differ from a
// good address in one detail: "%20" is a whole escape while "%4" is cut short and "%zz" is not
// hex, and port 8443 fits in 16 bits while 99999 is above 65535. Brackets are accepted around an
// IPv6 host but not in a path.
INSTANTIATE_TEST_SUITE_P(
    Table, WebAddressCheck,
    ::testing::Values(
        AddressCase{"http://example.com", true}, AddressCase{"https://example.com", true},
        AddressCase{"https://example.com/", true}, AddressCase{"HTTPS://Example.COM/Path", true},
        AddressCase{"https://example.com/find?q=hero&page=2#top", true},
        AddressCase{"https://example.com:8443/store", true},
        AddressCase{"http://[::1]:8080/", true}, AddressCase{"https://user@example.com/", true},
        AddressCase{"https://example.com/a%20b", true},
        AddressCase{"https://example.com/x;y=1,2(3)*+!$~", true}, AddressCase{"", false},
        AddressCase{"http://", false}, AddressCase{"https://", false},
        AddressCase{"https:///path", false}, AddressCase{"http://:80/", false},
        AddressCase{"https://?q", false}, AddressCase{"file:///etc/passwd", false},
        AddressCase{"javascript:alert(1)", false}, AddressCase{"ftp://example.com", false},
        AddressCase{"mailto:someone@example.com", false}, AddressCase{"//example.com", false},
        AddressCase{"https:example.com", false}, AddressCase{"http:/example.com", false},
        AddressCase{"https://x; rm -rf /", false},
        AddressCase{"https://example.com/$(touch /tmp/x)", false},
        AddressCase{"https://example.com/`id`", false},
        AddressCase{"https://example.com/'quoted'", false},
        AddressCase{"https://example.com/\"quoted\"", false},
        AddressCase{"https://example.com/a b", false}, AddressCase{" https://example.com", false},
        AddressCase{"https://example.com/\n", false}, AddressCase{"https://exa\tmple.com", false},
        AddressCase{"https://example.com/<b>", false},
        AddressCase{"https://example.com/a\\b", false},
        AddressCase{"https://example.com/{x}", false},
        AddressCase{"https://example.com/a|b", false},
        AddressCase{"https://example.com/\xc3\xa9", false},
        AddressCase{"https://example.com/%zz", false}, AddressCase{"https://example.com/%4", false},
        AddressCase{"https://example.com:99999/", false},
        AddressCase{"https://example.com:80a/", false}, AddressCase{"https://ex!ample.com/", false},
        AddressCase{"https://[::1/", false}, AddressCase{"https://example.com/[x]", false}));

TEST(WebAddressCheck, RefusesAnEmbeddedNul) {
    // The 20 visible characters up to the last slash plus the NUL make 21. The length has to be
    // given, because a view built from the bare literal would end before the NUL and the address
    // would look like a good one.
    EXPECT_FALSE(isOpenableWebAddress(std::string_view("https://example.com/\0x", 21)));
}

// Records what would have been opened; its opener can be made to fail.
class TestDevice : public Device {
  public:
    bool openerWorks = true;
    std::vector<std::string> launched;

  protected:
    // Notes the address before answering, so launched counts attempts, including failed ones,
    // while openedAddresses() counts successes. Comparing the two shows whether a call was stopped
    // by the filter or by the opener.
    bool launchOpener(const std::string& address) override {
        launched.push_back(address);
        return openerWorks;
    }
};

TEST(OpenWebAddress, RefusalLogsOneLineAndRecordsNothing) {
    Log log;
    TestDevice device;
    device.setLog(&log);
    EXPECT_FALSE(device.openWebAddress("javascript:alert(1)"));
    // The newline must reach the log as the four characters \x0a. Written raw, it would let an
    // address start a log line of its own.
    EXPECT_FALSE(device.openWebAddress("https://x/\nInjected line"));
    EXPECT_TRUE(device.launched.empty());
    EXPECT_TRUE(device.openedAddresses().empty());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Refused to open address: javascript:alert(1)",
                                        "Refused to open address: https://x/\\x0aInjected line"}));
}

TEST(OpenWebAddress, RecordsWhatTheOpenerTook) {
    TestDevice device;
    EXPECT_TRUE(device.openWebAddress("https://example.com/a?b=c&d"));
    device.openerWorks = false;
    EXPECT_FALSE(device.openWebAddress("https://example.com/second"));
    // Both addresses reached the opener, but only the first was taken, so the second is missing
    // from the record below.
    EXPECT_EQ(device.launched.size(), 2u);
    EXPECT_EQ(device.openedAddresses(), (std::vector<std::string>{"https://example.com/a?b=c&d"}));
}

// No setLog call is made, so the refusal path has to work without anywhere to write its message.
TEST(HeadlessDevice, RecordsWithoutALogAttached) {
    HeadlessDevice device;
    EXPECT_TRUE(device.openWebAddress("http://example.com"));
    EXPECT_FALSE(device.openWebAddress("file:///etc/passwd"));
    EXPECT_EQ(device.openedAddresses(), (std::vector<std::string>{"http://example.com"}));
}

TEST(Resolution, ListenersFollowChangesOnly) {
    Log log;
    Device device;
    device.setLog(&log);
    std::vector<Resolution> seen;
    device.onResolutionChanged([&](Resolution r) { seen.push_back(r); });
    device.setResolution(1920, 1080, false);
    device.setResolution(1920, 1080, false);
    // The size is the same but full screen flips, which counts as a change. That is why 1920x1080
    // is seen twice, from the first and third calls, while the identical second call is silent.
    device.setResolution(1920, 1080, true);
    // A width or height of zero or less is refused as a whole: no listener runs, the old size
    // stays, and the false passed for full screen is dropped too, so fullScreen() is still true
    // below.
    device.setResolution(0, 1080, false);
    device.setResolution(800, -1, false);
    EXPECT_EQ(seen, (std::vector<Resolution>{{1920, 1080}, {1920, 1080}}));
    EXPECT_EQ(device.screen(), (Resolution{1920, 1080}));
    EXPECT_TRUE(device.fullScreen());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Refused resolution 0x1080", "Refused resolution 800x-1"}));
}

TEST(Resolution, AListenerMayAddAnotherListener) {
    Device device;
    int outer = 0, inner = 0;
    // Registers from inside a notification, so the device has to cope with its set of listeners
    // growing while it is calling them. At 640x480 outer becomes 1 and one inner listener is
    // added; at 800x600 outer becomes 2, that inner listener runs, and another is added that never
    // gets a turn.
    device.onResolutionChanged([&](Resolution) {
        ++outer;
        device.onResolutionChanged([&](Resolution) { ++inner; });
    });
    device.setResolution(640, 480, false);
    device.setResolution(800, 600, false);
    EXPECT_EQ(outer, 2);
    // Added during a change, a listener hears the next one: only the first inner one has.
    EXPECT_EQ(inner, 1);
}

// A fake xdg-open on PATH that writes its argument count and arguments to a file.
class DesktopOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        auto script = folder / "xdg-open";
        // The result is written to a .part file and then renamed within the same folder, so a test
        // polling for the output file can't catch it half written. The argument count goes on the
        // first line and the first argument follows with no newline after it.
        writeBytes(script,
                   "#!/bin/sh\n"
                   "out=\"$FAKE_OPENER_OUT\"\n"
                   "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$out.part\"\n"
                   "mv \"$out.part\" \"$out\"\n");
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied before setenv, which may invalidate the pointer getenv returned. The test folder
        // is then put in front of the old PATH so that the fake is found before an installed
        // xdg-open, while the script can still find mv.
        mOldPath = path ? path : "";
        ::setenv("PATH", (folder.path().string() + ":" + mOldPath).c_str(), 1);
        ::setenv("FAKE_OPENER_OUT", output.c_str(), 1);
        device.setLog(&log);
    }
    void TearDown() override {
        ::setenv("PATH", mOldPath.c_str(), 1);
        ::unsetenv("FAKE_OPENER_OUT");
    }
    // The opener runs on its own; give it a few seconds at most.
    bool waitFor(const std::function<bool()>& done) {
        // At most 500 sleeps of 10 ms, about 5 seconds. The condition is asked again after the
        // loop, so it must give the same answer when repeated after a success.
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // Order matters here: output is built from folder, and log is declared before device so that
    // it is destroyed after the device that was given its address.
    TempFolder folder;
    fs::path output = folder / "argv.txt";
    Log log;
    DesktopDevice device;

  private:
    std::string mOldPath;
};

TEST_F(DesktopOpener, GetsTheAddressAsOneUnchangedArgument) {
    // The characters ?, &, ;, $, * and # would be split, expanded or cut off if a shell parsed the
    // address. Getting back a count of 1 and the same text shows that none did.
    const std::string address = "https://example.com/find?q=hero&page=2;x=$HOME*#top";
    ASSERT_TRUE(device.openWebAddress(address));
    ASSERT_TRUE(waitFor([&] { return fs::exists(output); }));
    EXPECT_EQ(readBytes(output), "1\n" + address);
    EXPECT_EQ(device.openedAddresses(), (std::vector<std::string>{address}));
    // openWebAddress doesn't report when the opener ends. Finished ones leave the running count
    // through reapOpeners, so it is called on each poll.
    EXPECT_TRUE(waitFor([&] {
        device.reapOpeners();
        return device.runningOpeners() == 0;
    }));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DesktopOpener, NeverRunsForARefusedAddress) {
    auto marker = folder / "ran";
    // If this text ever reached a shell, the substitution would create the marker file, even if
    // the opener itself failed.
    std::string address = "https://example.com/$(touch " + marker.string() + ")";
    EXPECT_FALSE(device.openWebAddress(address));
    EXPECT_EQ(device.runningOpeners(), 0u);
    // Gives anything started by mistake time to leave a trace before the two files are looked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Refused to open address: " + address}));
}

TEST_F(DesktopOpener, AMissingOpenerIsReportedAndNotRecorded) {
    DesktopDevice missing("superhero-test-no-such-opener");
    missing.setLog(&log);
    EXPECT_FALSE(missing.openWebAddress("https://example.com/"));
    EXPECT_TRUE(missing.openedAddresses().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test; whatever follows
    // the address in the line is left open.
    EXPECT_EQ(log.lines()[0].rfind("Could not start superhero-test-no-such-opener to open "
                                   "address: https://example.com/",
                                   0),
              0u)
        << log.lines()[0];
}

TEST(DesktopNeverSleep, ReachesTheScreenSaverOnlyOnceVideoIsUp) {
    DesktopDevice device;
    // Set while SDL video is down: the wish is remembered, and the check below shows that setting
    // it doesn't start video as a side effect.
    device.setNeverSleep(true);
    EXPECT_TRUE(device.neverSleep());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver lets video start on a machine with no display.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Goes through false first, so the disabled screen saver seen later must come from the device
    // and not from the state SDL started in.
    device.setNeverSleep(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    device.setNeverSleep(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(device.neverSleep());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ::unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace engine::platform
