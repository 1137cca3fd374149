#pragma once
/// Display set-up, once per run, when the splash scene opens: 60 frames per
/// second and, on devices short of memory, a lower resolution (x0.5 up to
/// 1024 MB, x0.7 up to 2048 MB, full screen; above that untouched). The first
/// instance of the run stays for the whole process; copies that later scenes
/// create destroy their whole object at once.

#include "platform/engine/Scene.h"

namespace fps {

class ScreenResolution : public Behaviour {
public:
    /// The frame rate the game aims for.
    static constexpr int kTargetFrameRate = 60;

    /// The instance that was kept (no lookup).
    static inline Ref<ScreenResolution> Instance;

    /// Resolution factor for a device with `memoryMegabytes` of memory: 0.5,
    /// 0.7, or 1 when the resolution is left alone.
    static double FactorForMemory(int memoryMegabytes);
    /// `pixels` x `factor` in double precision, truncated toward zero
    /// (2340 x 0.7 = 1638).
    static int Scaled(int pixels, double factor);

protected:
    void Awake() override;
};

}  // namespace fps
