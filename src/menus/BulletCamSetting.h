#pragma once
/// The player's bullet-cam switch, set on the settings panel and read by the
/// gameplay scene: when it is off, shots never turn into the slow-motion
/// bullet cam (the weapon's bullet-time switch stays off).
///
/// Saved in the progress store under "BulletCam": int 1 on, 0 off. Absent,
/// or any value but 0, reads as on (the default). Main thread only.

#include "platform/device/PlayerPrefs.h"

namespace fps {

inline constexpr const char* kBulletCamKey = "BulletCam";

/// Whether shots may play the bullet cam.
inline bool BulletCamEnabled() { return PlayerPrefs::GetInt(kBulletCamKey, 1) != 0; }

/// Saves the switch.
inline void SetBulletCamEnabled(bool on) { PlayerPrefs::SetInt(kBulletCamKey, on ? 1 : 0); }

}  // namespace fps
