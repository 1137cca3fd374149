// The screen service headless and with a window backend attached.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Debug.h"
#include "platform/ui/Screen.h"

namespace fps::test {
namespace {

// Records what Screen asks for and does nothing about it. It never reports a size back, so the
// test decides when the real size changes.
struct FakeWindow : ScreenHost {
    struct Request {
        int w, h;
        bool full;
    };
    std::vector<Request> requests;
    std::vector<int> rates;
    void OnResolutionRequest(int w, int h, bool full) override { requests.push_back({w, h, full}); }
    void OnTargetFrameRateChanged(int fps) override { rates.push_back(fps); }
};

// Screen's state is static and shared by the whole process. Resetting before and after each test
// keeps sizes and counts from leaking either way.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() { Screen::ResetForTests(); }
    ~ScreenTest() override { Screen::ResetForTests(); }
};

// No host is attached here, so a requested size becomes the current one immediately.
TEST_F(ScreenTest, HeadlessDefaultsAndRequestsApplyAtOnce) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::targetFrameRate(), -1);
    EXPECT_GT(Screen::dpi(), 0);
    // A phone with 2 GB asks for 0.7 of 2340 x 1080, truncated.
    Screen::SetResolution(static_cast<int>(2340 * 0.7), static_cast<int>(1080 * 0.7), true);
    EXPECT_EQ(Screen::width(), 1638);
    EXPECT_EQ(Screen::height(), 756);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::setFullScreen(false);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 1638);
    // setFullScreen counts as a request of its own, next to the one SetResolution. It keeps the
    // current size.
    EXPECT_EQ(Screen::resolutionRequestCount(), 2);
}

// One bad dimension refuses the whole call: an error is logged, the size stays and the request is
// not counted.
TEST_F(ScreenTest, InvalidSizesAreRefused) {
    Debug::Capture log;
    Screen::SetResolution(0, 720, true);
    Screen::SetResolution(1280, -1, false);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(Screen::resolutionRequestCount(), 0);
}

TEST_F(ScreenTest, AHostGetsTheRequestsAndReportsTheRealSize) {
    FakeWindow window;
    Screen::SetHost(&window);
    Screen::SetResolution(1000, 500, true);
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].w, 1000);
    EXPECT_EQ(Screen::width(), 1280) << "unchanged until the host reports";
    // The reported size differs from the requested 1000 x 500, and the reported one is what Screen
    // returns.
    Screen::SetCurrentResolution(1024, 512);
    Screen::SetDpi(401);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 512);
    EXPECT_FLOAT_EQ(Screen::dpi(), 401);

    // Three calls reach the host as two: the repeated 60 is not passed on, and 0 is turned into
    // the default -1.
    Screen::setTargetFrameRate(60);
    Screen::setTargetFrameRate(60);
    Screen::setTargetFrameRate(0);
    EXPECT_EQ(Screen::targetFrameRate(), -1);
    EXPECT_EQ(window.rates, (std::vector<int>{60, -1}));
    // The window is a local and is destroyed before the fixture's reset runs, so it is detached
    // while it still exists.
    Screen::SetHost(nullptr);
}

}  // namespace
}  // namespace fps::test
