#pragma once
// A render fixture drawing for real: a hidden SDL window with Mesa's GLES
// (under Xvfb in ./test) of a given size behind the engine's render system.
// Skips the test when there is no display; checks at the end that GL raised
// no error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/render/GlesRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Window.h"

namespace fps::test {

class GlesWindowFixture : public RenderFixture {
protected:
    /// Opens the window and hands its renderer to the render system.
    void OpenWindow(int width, int height) {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
        Screen::SetResolution(width, height, false);
        WindowSettings ws;
        ws.width = width;
        ws.height = height;
        ws.hidden = true;
        ws.vsync = false;
        ws.highDpi = false;
        std::string error;
        {
#if defined(__SANITIZE_ADDRESS__)
            // The GL driver keeps allocations for the life of the process.
            __lsan::ScopedDisabler ignore;
#endif
            window = Window::Open(ws, &error);
            if (window) gles = GlesRenderer::Create(*window, &error);
        }
        ASSERT_TRUE(gles) << error;
        render->SetRenderer(gles.get());
    }
    /// Draws a frame at `quality` and reads it back; a non-empty `pngPath` keeps the picture there.
    Image Capture(GraphicsQuality quality, const std::string& pngPath = "") {
        GraphicsSettings s;
        s.quality = quality;
        render->SetSettings(s);
        Frame();
        Image shot;
        EXPECT_TRUE(gles->ReadPixels(shot));
        if (!pngPath.empty()) WritePng(shot, pngPath);
        window->SwapBuffers();
        return shot;
    }
    void TearDown() override {
        if (gles) {
            EXPECT_EQ(gles->firstGlError(), 0u);
            render->SetRenderer(nullptr);
        }
        gles.reset();
        window.reset();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> gles;
};

}  // namespace fps::test
