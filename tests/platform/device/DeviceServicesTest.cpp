// Memory size, reachability and application quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Application.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemInfo.h"

namespace fps {
namespace {

// Feeds the parser fixed text, so the results do not depend on the machine. Kilobytes are divided
// by 1024 and rounded down: 2098175 / 1024 is just under 2049 and gives 2048. The label must match
// whole, and a line without a number or unit gives no value.
TEST(SystemInfoTest, ParsesMemTotalInMegabytes) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<int> expected;
    } cases[] = {
        {"typical", "MemTotal:       16314532 kB\nMemFree:         1234 kB\n", 15932},
        {"exactly 1 GiB", "MemTotal: 1048576 kB\n", 1024},
        {"rounds down", "MemTotal: 2098175 kB\n", 2048},
        {"not the first line", "Foo: 1 kB\nMemTotal: 2048 kB\n", 2},
        {"no final newline", "MemTotal: 4096 kB", 4},
        {"label inside another", "XMemTotal: 999999 kB\n", std::nullopt},
        {"missing", "MemFree: 100 kB\n", std::nullopt},
        {"no number", "MemTotal: kB\n", std::nullopt},
        {"no unit", "MemTotal: 4096\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemInfo::ParseMemTotal(c.text), c.expected) << c.name;
}

TEST(SystemInfoTest, OverrideReplacesTheMeasuredSize) {
    // Read before any override is set, so that the last check can tell whether clearing it brings
    // the real size back.
    const int measured = SystemInfo::systemMemorySize();
    EXPECT_GT(measured, 0);
    SystemInfo::SetSystemMemorySizeOverride(1024);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1024);
    // An empty optional removes the override. Without this the 1024 would stay in force for later
    // tests in the same process.
    SystemInfo::SetSystemMemorySizeOverride(std::nullopt);
    EXPECT_EQ(SystemInfo::systemMemorySize(), measured);
}

// The heading row of Linux's IPv4 route table. The rows built by V4 follow the same column order,
// separated by tabs.
const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one IPv4 route row with a fixed gateway and zero counters. Destination, flags and mask
// are hexadecimal text; a default route has both destination and mask zero.
std::string V4(const char* iface, const char* dest, const char* flags, const char* mask) {
    return std::string(iface) + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// Builds one row of Linux's IPv6 route table, which has no heading and separates its fields with
// spaces. The prefix length is hexadecimal, and the flags and interface come last.
std::string V6(const char* dest, const char* prefix, const char* flags, const char* iface) {
    return std::string(dest) + " " + prefix +
           " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 " +
           flags + "     " + iface + "\n";
}

// An all-zero destination, which means a default route only together with prefix length 00.
constexpr const char* kAnyV6 = "00000000000000000000000000000000";

// Flag bit 1 means the route is up, 2 that it uses a gateway, and 200 that it rejects traffic, all
// in hexadecimal. So 0003 is a usable default, 0002 is down, and 0201 is up but rejects. When a
// modem and wifi both have a default route, the local network wins even though its row comes
// second.
TEST(ReachabilityTest, DefaultRoutesDecideReachability) {
    using R = Reachability;
    // A route that is up but leads only to its own subnet. On its own it must not count as
    // reachable, and after a default route it must not change the answer.
    const std::string subnet = V4("eth0", "000200C0", "0001", "00FFFFFF");
    struct Case {
        const char* name;
        std::string v4, v6;
        R expected;
    } cases[] = {
        {"default route on ethernet", kV4Header + V4("eth0", "00000000", "0003", "00000000") + subnet, "",
         R::ReachableViaLocalAreaNetwork},
        {"default route on wifi without gateway flag", kV4Header + V4("wlan0", "00000000", "0001", "00000000"), "",
         R::ReachableViaLocalAreaNetwork},
        {"default route on a modem", kV4Header + V4("wwan0", "00000000", "0003", "00000000"), "",
         R::ReachableViaCarrierDataNetwork},
        {"modem and wifi", kV4Header + V4("rmnet_data0", "00000000", "0003", "00000000") +
                               V4("wlan0", "00000000", "0003", "00000000"),
         "", R::ReachableViaLocalAreaNetwork},
        {"subnet routes only", kV4Header + subnet, "", R::NotReachable},
        {"default route down", kV4Header + V4("eth0", "00000000", "0002", "00000000"), "", R::NotReachable},
        {"reject route", kV4Header + V4("eth0", "00000000", "0201", "00000000"), "", R::NotReachable},
        {"loopback", kV4Header + V4("lo", "00000000", "0001", "00000000"), "", R::NotReachable},
        {"IPv6 default route", kV4Header, V6(kAnyV6, "00", "00000003", "eth0"), R::ReachableViaLocalAreaNetwork},
        {"IPv6 default on a modem", "", V6(kAnyV6, "00", "00000001", "ppp0"), R::ReachableViaCarrierDataNetwork},
        // Linux keeps an unreachable IPv6 default on loopback when there is no route.
        {"IPv6 unreachable default", kV4Header, V6(kAnyV6, "00", "00200200", "lo"), R::NotReachable},
        {"IPv6 non-default", "", V6("fe800000000000000000000000000000", "40", "00000001", "eth0"), R::NotReachable},
        {"no tables", "", "", R::NotReachable},
        {"garbage", "eth0 zz yy\n\n\t\n", "short line\n", R::NotReachable},
    };
    for (const Case& c : cases) EXPECT_EQ(ReachabilityFromRoutes(c.v4, c.v6), c.expected) << c.name;
}

// Application keeps its state for the whole process, so it is reset on both sides of each test. A
// quit request or override left by one test would otherwise reach the next.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::ResetForTests(); }
    void TearDown() override { Application::ResetForTests(); }
};

TEST_F(ApplicationTest, ReachabilityOverrideWinsUntilCleared) {
    // Taken first as the reference for the state without an override. The test relies on the
    // machine's routes staying the same while it runs.
    const Reachability device = DetectReachability();
    EXPECT_EQ(Application::internetReachability(), device);
    Application::SetInternetReachabilityOverride(Reachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), Reachability::NotReachable);
    // A second override replaces the first directly, with no need to clear in between.
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), Reachability::ReachableViaCarrierDataNetwork);
    Application::SetInternetReachabilityOverride(std::nullopt);
    EXPECT_EQ(Application::internetReachability(), device);
}

// Quit only records the request, and calling it twice is harmless. Hooks run from NotifyQuitting,
// which this test never calls.
TEST_F(ApplicationTest, QuitOnlyRequests) {
    EXPECT_FALSE(Application::quitRequested());
    int ran = 0;
    Application::AddQuitHook([&] { ++ran; });
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(ran, 0) << "hooks wait for the main loop to end";
}

// The hooks run from last added to first: scene runs, removes the hook that was due next, and adds
// another that must not run in this round. Then store runs, which leaves exactly two entries in
// order.
TEST_F(ApplicationTest, QuitHooksRunOnceNewestFirst) {
    std::vector<std::string> order;
    Application::QuitHookId removedByHook = 0;
    Application::AddQuitHook([&] {
        order.push_back("store");
        // Hooks can already see that the application is quitting while they run.
        EXPECT_TRUE(Application::isQuitting());
    });
    removedByHook = Application::AddQuitHook([&] { order.push_back("removed before it ran"); });
    const auto gone = Application::AddQuitHook([&] { order.push_back("removed up front"); });
    Application::AddQuitHook([&] {
        order.push_back("scene");
        // Changes the set of hooks while it is being run, so NotifyQuitting has to cope with hooks
        // that vanish or appear between two calls.
        Application::RemoveQuitHook(removedByHook);
        Application::AddQuitHook([&] { order.push_back("added while quitting"); });
    });
    Application::RemoveQuitHook(gone);
    // Removing id 0 or an id that was never handed out must leave the other hooks in place.
    Application::RemoveQuitHook(0);
    Application::RemoveQuitHook(12345);

    Application::NotifyQuitting();
    // The second call must not run the hooks again, or order would hold more than two entries.
    Application::NotifyQuitting();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "store"}));
}

}  // namespace
}  // namespace fps
