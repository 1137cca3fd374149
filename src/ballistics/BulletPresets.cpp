/*
 * Holds the cartridge table and copies its rows into bullet records. Values and names are found by
 * using the enumeration value as the table index, and the search by name turns an index back into
 * the enumeration. Filling a record writes its display and metric values together, while
 * UpdateMetricValues derives the metric side again after display values have changed. The record's
 * m_measurementUnit has to be set before either runs, since both branch on it.
 */
#include "ballistics/BulletPresets.h"

#include <array>

#include "ballistics/BulletProperties.h"

namespace fps {

namespace {

// Row order is the only link between a row and its enumeration member. A row left out at the end
// of the table would still compile and give an empty name and zeros, so a new preset needs its
// member, its row and the count changed together.
struct PresetRow {
    std::string_view name;
    BulletPresetValues values;
};

// Indexed by the enumeration value; Custom has no values.
constexpr std::array<PresetRow, kBulletPresetCount - 1> kPresets{{
    {"PistolSMG9x19mm", {360.0f, 8.0f, 9.01f, 29.69f, 250.0f, 0.150f}},
    {"PistolSMG38ACP", {317.0f, 8.4f, 9.04f, 34.3f, 406.0f, 0.140f}},
    {"PistolSMG40SW", {300.0f, 11.7f, 10.16f, 28.8f, 406.0f, 0.164f}},
    {"PistolSMG45ACP", {255.0f, 14.9f, 11.48f, 32.4f, 406.0f, 0.195f}},
    {"Revolver38Special", {230.0f, 10.2f, 9.07f, 39.4f, 475.0f, 0.146f}},
    {"Revolver357Magnum", {380.0f, 10.2f, 9.07f, 40.0f, 475.0f, 0.165f}},
    {"LongRifle22", {330.0f, 2.6f, 5.70f, 25.4f, 406.0f, 0.125f}},
    {"Rifle223Rem", {990.0f, 3.56f, 5.70f, 57.4f, 305.0f, 0.243f}},
    {"Rifle762x39Soviet", {730.0f, 7.97f, 7.92f, 56.0f, 240.0f, 0.275f}},
    {"Rifle556NATO", {948.0f, 4.0f, 5.70f, 57.4f, 178.0f, 0.304f}},
    {"SR338Magnum", {905.0f, 16.2f, 8.59f, 93.5f, 254.0f, 0.648f}},
    {"SR762x51NATO", {790.0f, 11.34f, 7.82f, 71.1f, 286.0f, 0.505f}},
    {"SR7mmRemMagnum", {930.0f, 10.4f, 7.21f, 83.6f, 241.0f, 0.531f}},
    {"SR50BMG", {887.0f, 42.8f, 12.95f, 138.4f, 381.0f, 0.620f}},
}};

constexpr std::string_view kCustomName = "Custom";

}  // namespace

std::optional<BulletPresetValues> GetBulletPresetValues(BulletPresets preset) {
    const int i = static_cast<int>(preset);
    // Custom is 14, equal to the table size, so the upper bound turns it away together with stray
    // values.
    if (i < 0 || i >= static_cast<int>(kPresets.size())) return std::nullopt;
    return kPresets[static_cast<size_t>(i)].values;
}

void ApplyBulletPreset(BulletProperties& p, BulletPresets preset) {
    // Set before the early return, so that Custom is recorded too.
    p.m_bulletPreset = preset;
    const std::optional<BulletPresetValues> v = GetBulletPresetValues(preset);
    if (!v) return;
    if (p.m_measurementUnit == MeasurementUnits::Imperial) {
        // Division takes the metric table values to display units: 360 m/s / 0.3048 is about
        // 1181.1 ft/s, and 8.0 g / 0.06479891 about 123.5 gr.
        p.m_muzzleVelocity = v->muzzleVelocity / kMetresPerFoot;
        p.m_mass = v->mass / kGramsPerGrain;
        p.m_diameter = v->diameter / kMillimetresPerInch;
        p.m_length = v->length / kMillimetresPerInch;
        p.m_barrelTwist = v->barrelTwist / kMillimetresPerInch;
    } else {
        p.m_muzzleVelocity = v->muzzleVelocity;
        p.m_mass = v->mass;
        p.m_diameter = v->diameter;
        p.m_length = v->length;
        p.m_barrelTwist = v->barrelTwist;
    }
    p.m_ballisticCoef = v->ballisticCoef;
    // The metric values are the table's own, not a round trip through the display units.
    p.m_muzzleVelocityInMetric = v->muzzleVelocity;
    p.m_massInMetric = v->mass;
    p.m_diameterInMetric = v->diameter;
    p.m_lengthInMetric = v->length;
    p.m_barrelTwistInMetric = v->barrelTwist;
}

// Rewrites all five metric values, including those whose display value did not change, so each
// display field must already be in the current unit. An Imperial muzzle velocity of 3000 ft/s
// gives 914.4 m/s.
void UpdateMetricValues(BulletProperties& p) {
    if (p.m_measurementUnit == MeasurementUnits::Imperial) {
        p.m_muzzleVelocityInMetric = p.m_muzzleVelocity * kMetresPerFoot;
        p.m_massInMetric = p.m_mass * kGramsPerGrain;
        p.m_diameterInMetric = p.m_diameter * kMillimetresPerInch;
        p.m_lengthInMetric = p.m_length * kMillimetresPerInch;
        p.m_barrelTwistInMetric = p.m_barrelTwist * kMillimetresPerInch;
    } else {
        p.m_muzzleVelocityInMetric = p.m_muzzleVelocity;
        p.m_massInMetric = p.m_mass;
        p.m_diameterInMetric = p.m_diameter;
        p.m_lengthInMetric = p.m_length;
        p.m_barrelTwistInMetric = p.m_barrelTwist;
    }
}

std::string_view BulletPresetName(BulletPresets preset) {
    const int i = static_cast<int>(preset);
    // Needs its own case ahead of the range check, which would return an empty name for it.
    if (preset == BulletPresets::Custom) return kCustomName;
    if (i < 0 || i >= static_cast<int>(kPresets.size())) return {};
    return kPresets[static_cast<size_t>(i)].name;
}

std::optional<BulletPresets> BulletPresetFromName(std::string_view name) {
    // The index found is the enumeration value. The comparison is case-sensitive, so custom in
    // lower case gives no preset.
    for (size_t i = 0; i < kPresets.size(); ++i) {
        if (kPresets[i].name == name) return static_cast<BulletPresets>(i);
    }
    if (name == kCustomName) return BulletPresets::Custom;
    return std::nullopt;
}

}  // namespace fps
