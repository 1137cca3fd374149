#pragma once
/// One magnification of the sniper scope.

#include <string>

namespace fps {

struct ZoomLevel {
    /// Label shown while the level is in use.
    std::string m_level = "4x";
    /// Main camera field of view at this level, degrees.
    float m_cameraFOV = 15;
    /// Look-sensitivity factor at this level (1 = unchanged).
    float m_sensitivityMultiplier = 0.5f;
};

}  // namespace fps
