#pragma once
/// Camera effects as designer data (content/cameraeffects/*.json). One file
/// holds one effect:
///   { "name": "FollowBehind", "startPathPercentage": 0, "timeToResetTimescale": 1,
///     "timeToEndAfterReset": 1, "stages": [ { "name": ..., "trigger": "Duration", ... } ] }
/// Stage keys are the stage fields without the "m_" prefix, camel case
/// ("positionType", "startPosition": [x, y, z], "triggerNextDistance", ...);
/// "trigger" names a TriggerNextMethod and "positionType" a PositionType by
/// name. Curves are "linear" or "easeInOut" (0..1 to 0..1). Audio clips are
/// not part of the file. Unknown keys are errors, so typos are caught.
///
/// The shipped effects ride about 20 cm beside the round ("OnBullet"), aimed
/// so that it sits in the lower middle of the bullet cam's 50-degree view, and
/// after the hit pull back on the same anchor while turning to the target:
/// the picture never cuts away from the shot.

#include <string>
#include <vector>

#include "ballistics/CameraEffect.h"

namespace fps {

/// One problem found in a content file.
struct CameraEffectProblem {
    std::string file;
    std::string field;  ///< dotted path, e.g. "stages[1].trigger"
    std::string problem;
};

struct CameraEffectLoad {
    std::vector<CameraEffect> effects;
    std::vector<CameraEffectProblem> problems;
    bool ok() const { return problems.empty(); }
};

class CameraEffectFile {
public:
    /// Parses one effect from JSON text; `file` names it in problems. On any
    /// problem the effect is not returned, every problem is logged as an error.
    static CameraEffectLoad Parse(const std::string& text, const std::string& file);
    /// Every *.json of `folder`, in name order; files with problems are left out.
    static CameraEffectLoad LoadFolder(const std::string& folder);
    /// The game's own folder: $FPS_CONTENT_DIR/cameraeffects, else the source tree's.
    static std::string DefaultFolder();
};

}  // namespace fps
