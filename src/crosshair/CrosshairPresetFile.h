#pragma once
/// Crosshair presets as designer data (content/crosshairs/*.json), one
/// preset a file:
///   { "name": "PlainCross", "kind": "cross",          // or "ticks"
///     "rotationSide": "None", "angle": 0, "rotationSpeed": 25,
///     "hideState": ["Zooming"],                        // ControllerState names
///     "elements": { "up": {...}, "down": {...}, "left": {...}, "right": {...},
///                   "center": {...} } }                // "ticks": "tick", "center", "tickCount"
/// An element: "width", "height" (px, 0..512), "xOffset", "yOffset",
/// "color" and "outlineColor" ("#RRGGBB" or "#RRGGBBAA"), "outline" (px),
/// "visible". Missing keys keep the preset's defaults; elements have no
/// texture in data (they draw as tinted white rectangles). Unknown keys are
/// problems, so typos are caught.

#include <memory>
#include <string>
#include <vector>

#include "crosshair/CrosshairPreset.h"

namespace fps {

struct CrosshairPresetProblem {
    std::string file;
    std::string field;  ///< dotted path, e.g. "elements.up.width"
    std::string problem;
};

struct CrosshairPresetLoad {
    std::vector<std::shared_ptr<CrosshairPreset>> presets;
    std::vector<CrosshairPresetProblem> problems;
    bool ok() const { return problems.empty(); }
    /// The loaded preset of that name, or null.
    std::shared_ptr<CrosshairPreset> Find(const std::string& name) const;
};

class CrosshairPresetFile {
public:
    /// One preset from JSON text; on any problem none is returned and every
    /// problem is logged as an error "file: field: problem".
    static CrosshairPresetLoad Parse(const std::string& text, const std::string& file);
    /// Every *.json of `folder` in name order; broken files are left out.
    static CrosshairPresetLoad LoadFolder(const std::string& folder);
    /// $FPS_CONTENT_DIR/crosshairs, else the source tree's.
    static std::string DefaultFolder();
};

}  // namespace fps
