// Display set-up: frame rate, the memory-dependent resolution factor with
// truncation, and one instance per run.

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/ScreenResolution.h"
#include "platform/device/SystemInfo.h"
#include "platform/ui/Screen.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// Screen, the memory override and ScreenResolution::Instance are global, so they are reset on both
// sides of a test. A leftover Instance would make the component under test remove itself as a
// copy.
class DisplaySetup : public CoreFixture {
protected:
    DisplaySetup() {
        Screen::ResetForTests();
        ScreenResolution::Instance = nullptr;
    }
    ~DisplaySetup() override {
        SystemInfo::SetSystemMemorySizeOverride(std::nullopt);
        Screen::ResetForTests();
        ScreenResolution::Instance = nullptr;
    }
};

// One memory size with the resolution expected from it. requests is 0 where the screen is left
// alone.
struct MemoryCase {
    int megabytes;
    int width, height;  // expected
    int requests;
    friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << std::to_string(c.megabytes) + "MB"; }
};

class MemoryFactor : public DisplaySetup, public ::testing::WithParamInterface<MemoryCase> {};

// Screen size and memory are set before the component is added, since it applies the factor on
// creation. Up to 1024 MB the factor is 0.5 (2340 x 1080 becomes 1170 x 540), up to 2048 MB it is
// 0.7 (1638 x 756), and above that no resolution is requested.
TEST_P(MemoryFactor, ScalesAPhoneScreenByMemoryAndTruncates) {
    const MemoryCase& c = GetParam();
    Screen::SetCurrentResolution(2340, 1080);
    SystemInfo::SetSystemMemorySizeOverride(c.megabytes);
    // Counting from here leaves earlier requests out of the comparison.
    const int before = Screen::resolutionRequestCount();
    GameObject::Create("ScreenResolution")->AddComponent<ScreenResolution>();
    EXPECT_EQ(Screen::width(), c.width);
    EXPECT_EQ(Screen::height(), c.height);
    EXPECT_EQ(Screen::resolutionRequestCount() - before, c.requests);
    if (c.requests) {
        EXPECT_TRUE(Screen::fullScreen());
    }
    EXPECT_EQ(Screen::targetFrameRate(), 60);
}

// The sizes sit on both sides of the limits: 1024 and 1025, 2048 and 2049.
INSTANTIATE_TEST_SUITE_P(DisplaySetup, MemoryFactor,
                         ::testing::Values(MemoryCase{512, 1170, 540, 1}, MemoryCase{1024, 1170, 540, 1},
                                           MemoryCase{1025, 1638, 756, 1}, MemoryCase{2048, 1638, 756, 1},
                                           MemoryCase{2049, 2340, 1080, 0}, MemoryCase{8192, 2340, 1080, 0}),
                         PrintedCaseName());

// 1281 x 0.5 is 640.5 and gives 640. 2340 x 0.7 is the delicate one: a product even slightly below
// 1638 would be cut to 1637.
TEST_F(DisplaySetup, ProductsAreTruncatedNotRounded) {
    EXPECT_EQ(ScreenResolution::Scaled(1281, 0.5), 640);
    EXPECT_EQ(ScreenResolution::Scaled(1279, 0.7), 895);  // 895.3
    EXPECT_EQ(ScreenResolution::Scaled(1281, 0.7), 896);  // 896.7
    EXPECT_EQ(ScreenResolution::Scaled(2340, 0.7), 1638) << "double precision keeps 1638";
}

// At 1024 MB the first component halves 1280 to 640. If the copy applied the factor as well, the
// width would drop to 320.
TEST_F(DisplaySetup, ALaterCopyRemovesItsWholeObjectAndTheFirstStays) {
    SystemInfo::SetSystemMemorySizeOverride(1024);
    GameObject* first = GameObject::Create("ScreenResolution");
    first->AddComponent<ScreenResolution>();
    EXPECT_EQ(Screen::width(), 640);

    // Held as a Ref because the object is destroyed during Step and a raw pointer could not be
    // checked afterwards.
    Ref<GameObject> copy = GameObject::Create("ScreenResolution (copy)");
    copy->AddComponent<ScreenResolution>();
    Step();
    EXPECT_FALSE(copy) << "destroyed at the end of the frame";
    EXPECT_EQ(ScreenResolution::Instance.get(), first->GetComponent<ScreenResolution>());
    EXPECT_EQ(Screen::width(), 640) << "the copy did not halve the screen again";
    EXPECT_EQ(first->scene(), -1);
}

}  // namespace
}  // namespace fps::test
