/*
 * Lets one instance survive the run and has it set the frame rate and, on low memory, a reduced
 * resolution.
 */
#include "core/ScreenResolution.h"

#include "platform/device/SystemInfo.h"
#include "platform/ui/Screen.h"

namespace fps {

double ScreenResolution::FactorForMemory(int memoryMegabytes) {
    if (memoryMegabytes <= 1024) return 0.5;
    if (memoryMegabytes <= 2048) return 0.7;
    return 1.0;
}

int ScreenResolution::Scaled(int pixels, double factor) { return static_cast<int>(pixels * factor); }

void ScreenResolution::Awake() {
    // A later copy leaves before the screen calls, so the factor is applied once; a second 0.7
    // would turn 1638 into 1146.
    if (ScreenResolution* kept = Instance.get(); kept && kept != this) {
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
    Instance = this;
    Screen::setTargetFrameRate(kTargetFrameRate);

    const double factor = FactorForMemory(SystemInfo::systemMemorySize());
    if (factor < 1.0) {
        Screen::SetResolution(Scaled(Screen::width(), factor), Scaled(Screen::height(), factor), true);
    }
}

}  // namespace fps
