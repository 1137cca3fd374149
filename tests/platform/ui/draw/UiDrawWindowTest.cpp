// The UI drawn for real: Dear ImGui's backends on the GLES window under
// Xvfb, read back as pixels. Skipped without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Draws small UI scenes through a hidden GLES window and checks the colours that arrive in the
// frame. SetUp opens the window, then the scene renderer, then the UI renderer, each needing the
// one before; TearDown releases them in reverse. Draw steps the engine, clears the frame, builds a
// paint list from the scene, draws it and reads the pixels back. The tests then probe points whose
// place follows from the layout. Under AddressSanitizer this macro switches on leak exemptions for
// third-party start-up code.
#define FPS_TEST_ASAN 1
#endif

#include "platform/ui/UiFixture.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/draw/UiFonts.h"
#include "platform/ui/draw/UiPaint.h"
#include "platform/ui/draw/UiRenderer.h"

namespace fps {
namespace {

#if defined(FPS_TEST_ASAN)
using ThirdPartyAllocations = __lsan::ScopedDisabler;
#else
struct ThirdPartyAllocations {
    // A constructor written out, though empty, keeps compilers from warning that the guard
    // variable is unused.
    ThirdPartyAllocations() {}
};
#endif

constexpr int kW = 640, kH = 360;

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    // A variable that is set but empty counts as no display.
    return d && *d;
}

// Image rows from the top, from a GUI rectangle.
PixelRect Region(float x, float y, float w, float h) {
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

class UiDrawWindow : public test::UiFixture {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once with all three pointers null, and TearDown still runs, so
        // it has to cope with that.
        if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
        // The UI lays itself out against Screen, so its size must match the window for the pixel
        // positions in the tests to hold.
        Screen::SetResolution(kW, kH, false);
        WindowSettings ws;
        ws.width = kW;
        ws.height = kH;
        ws.hidden = true;
        ws.vsync = false;
        ws.highDpi = false;
        std::string error;
        {
            // The exemption ends with this block; what the tests allocate afterwards is still
            // checked for leaks.
            ThirdPartyAllocations ignore;  // SDL, Mesa and ImGui's SDL cursors live for the process
            window = Window::Open(ws, &error);
            if (window) gles = GlesRenderer::Create(*window, &error);
            // Each step runs only if the last one succeeded, so error keeps the message of the
            // first failure and the single ASSERT on ui covers all three.
            if (gles) ui = UiRenderer::Create(*window, Fonts(), &error);
        }
        ASSERT_TRUE(ui) << error;
    }
    void TearDown() override {
        if (gles) {
            // Read while the renderer still exists; it covers everything drawn during the test.
            EXPECT_EQ(gles->firstGlError(), 0u) << "the UI pass left a GL error";
        }
        // Both renderers were created from the window, so they go before it does.
        ui.reset();
        gles.reset();
        window.reset();
    }

    static const UiFonts& Fonts() {
        // Built on first use and kept for the whole run, so the fonts are loaded once for all
        // tests.
        static const UiFonts fonts;
        return fonts;
    }

    Image Draw() {
        // The frame is stepped before the list is built, so changes made by the test are in what
        // gets painted.
        Step(1.0 / 60.0);
        FrameDesc frame;
        RenderCamera cam;
        cam.clearFlags = ClearFlags::SolidColor;
        // Dark on purpose: no channel exceeds about 31 of 255, well under the limits used for
        // places where nothing should be drawn.
        cam.backgroundColor = {0.1f, 0.12f, 0.1f, 1};
        frame.cameras.push_back(cam);
        gles->Render(frame);
        // Painter and list are new for each call; what lasts between calls, such as uploaded
        // textures, is in the UI renderer.
        UiPainter painter(Fonts());
        UiPaintList list;
        painter.Build(list);
        ui->Draw(list, kW, kH);
        Image img;
        // Read before the swap, because the back buffer's contents are undefined after it.
        EXPECT_TRUE(gles->ReadPixels(img));
        window->SwapBuffers();
        return img;
    }

    Text* Label(Canvas* canvas, const std::string& s, Vector2 pos, Vector2 size, int fontSize) {
        // Anchor and pivot are both the top left corner, so pos {20, -20} means 20 pixels right
        // and 20 down from the window's corner.
        RectTransform* rt = MakeRect("Label", canvas, {0, 1}, {0, 1}, pos, size, {0, 1});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        t->color = Color::white;
        t->outline = true;
        t->outlineWidth = 2;
        t->alignment = TextAnchor::MiddleLeft;
        return t;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> gles;
    // Hides the fixture's UiSystem member of the same name: in this class and its tests, ui is the
    // renderer.
    std::unique_ptr<UiRenderer> ui;
};

TEST_F(UiDrawWindow, WindowTextPanelsAndTexturesReachThePixels) {
    Canvas* canvas = MakeCanvas();
    // One unit is one pixel in this mode, which lets the probes below use the layout numbers
    // directly.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    UIImage* panel = MakeImage("Panel", canvas, {-200, -80}, {120, 80});
    panel->color = Color(0.1f, 0.3f, 0.9f, 1);
    Label(canvas, "HEALTH 100", {20, -20}, {300, 50}, 28);
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Fill(Color(1, 0.5f, 0, 1));
    tex->Apply();
    UIImage* picture = MakeImage("Picture", canvas, {200, -80}, {60, 60});
    picture->texture = tex;
    // Italic markup must draw (slanted) without disturbing anything else.
    Label(canvas, "<i>slanted</i> and <color=#ff4040>red</color>", {20, -300}, {400, 40}, 22)->outline = false;

    Image img = Draw();
    WritePng(img, std::string(FPS_UI_TEST_OUTPUT) + "/ui_window.png");

    // The panel is at (-200, -80) from the centre with y up, so its middle is image pixel (120,
    // 260), counted from the top.
    Color32 p = img.At(640 / 2 - 200, 180 + 80);
    EXPECT_GT(p.b, 200);
    EXPECT_LT(p.r, 60);
    Color32 t = img.At(320 + 200, 180 + 80);
    EXPECT_GT(t.r, 240);
    EXPECT_NEAR(t.g, 128, 6);
    const int text = CountTextLikePixels(img, Region(20, 20, 300, 50));
    // A strip beside the label with nothing in it: the count must be zero there, or the count for
    // real text would prove little.
    const int empty = CountTextLikePixels(img, Region(360, 20, 260, 50));
    EXPECT_GT(text, 150) << "outlined text has hard edges";
    EXPECT_EQ(empty, 0);
    EXPECT_GT(CountTextLikePixels(img, Region(20, 300, 400, 40), 60), 60);
    EXPECT_EQ(ui->stats().dropped, 0);
}

TEST_F(UiDrawWindow, WindowChangedTexturesAreUploadedAgain) {
    Canvas* canvas = MakeCanvas();
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->Fill(Color(1, 0, 0, 1));
    tex->Apply();
    UIImage* img = MakeImage("Picture", canvas, {0, 0}, {100, 100});
    img->texture = tex;
    EXPECT_GT(Draw().At(320, 180).r, 240);
    tex->Fill(Color(0, 1, 0, 1));
    // Apply raises the texture's version, which tells the renderer that its uploaded copy is out
    // of date.
    tex->Apply();
    Color32 after = Draw().At(320, 180);
    EXPECT_GT(after.g, 240);
    EXPECT_LT(after.r, 10) << "the old upload was drawn";
    // Still one after two uploads of the same texture: the new pixels take the old entry's place.
    EXPECT_EQ(ui->uploadedTextures(), 1);
}

TEST_F(UiDrawWindow, WindowClipAndFillCutThePicture) {
    Canvas* canvas = MakeCanvas();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    UIImage* bar = MakeImage("Bar", canvas, {0, 0}, {200, 40});
    bar->color = Color::white;
    bar->type = ImageType::Filled;
    bar->setFillAmount(0.5f);
    Image img = Draw();
    // The bar spans x 220..420 and is filled up to 320. The probes at 260 and 380 are both inside
    // its full width, so only the fill can make them differ.
    EXPECT_GT(img.At(320 - 60, 180).r, 240) << "the filled half";
    EXPECT_LT(img.At(320 + 60, 180).r, 60) << "the empty half";
}

}  // namespace
}  // namespace fps
