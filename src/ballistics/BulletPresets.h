#pragma once
/// Cartridge presets and the unit systems of a bullet record's display values.
///
/// A preset fills a record with one real load of that cartridge. Velocities
/// are typical published muzzle velocities from a service-length barrel,
/// masses the bullet (not the cartridge), length the loaded cartridge's
/// overall length, twist the common rifling twist (one turn per that many
/// millimetres), BC the G1 ballistic coefficient of that bullet:
///
/// | preset             | load                        | m/s | g     | mm dia | mm len | mm twist | BC    |
/// |--------------------|-----------------------------|-----|-------|--------|--------|----------|-------|
/// | PistolSMG9x19mm    | 124 gr FMJ                  | 360 | 8.0   | 9.01   | 29.69  | 250      | 0.150 |
/// | PistolSMG38ACP     | .38 ACP 130 gr FMJ          | 317 | 8.4   | 9.04   | 34.3   | 406      | 0.140 |
/// | PistolSMG40SW      | .40 S&W 180 gr JHP          | 300 | 11.7  | 10.16  | 28.8   | 406      | 0.164 |
/// | PistolSMG45ACP     | .45 ACP 230 gr FMJ          | 255 | 14.9  | 11.48  | 32.4   | 406      | 0.195 |
/// | Revolver38Special  | .38 Spl 158 gr LRN          | 230 | 10.2  | 9.07   | 39.4   | 475      | 0.146 |
/// | Revolver357Magnum  | .357 Mag 158 gr JSP         | 380 | 10.2  | 9.07   | 40.0   | 475      | 0.165 |
/// | LongRifle22        | .22 LR 40 gr high velocity  | 330 | 2.6   | 5.70   | 25.4   | 406      | 0.125 |
/// | Rifle223Rem        | .223 Rem 55 gr FMJ          | 990 | 3.56  | 5.70   | 57.4   | 305      | 0.243 |
/// | Rifle762x39Soviet  | 7.62x39 M43 123 gr FMJ      | 730 | 7.97  | 7.92   | 56.0   | 240      | 0.275 |
/// | Rifle556NATO       | 5.56x45 M855 62 gr          | 948 | 4.0   | 5.70   | 57.4   | 178      | 0.304 |
/// | SR338Magnum        | .338 Lapua Mag 250 gr       | 905 | 16.2  | 8.59   | 93.5   | 254      | 0.648 |
/// | SR762x51NATO       | 7.62x51 M118LR 175 gr       | 790 | 11.34 | 7.82   | 71.1   | 286      | 0.505 |
/// | SR7mmRemMagnum     | 7 mm Rem Mag 160 gr         | 930 | 10.4  | 7.21   | 83.6   | 241      | 0.531 |
/// | SR50BMG            | .50 BMG M33 ball 661 gr     | 887 | 42.8  | 12.95  | 138.4  | 381      | 0.620 |
///
/// `Custom` carries no values: a custom record keeps what was set by hand.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fps {

struct BulletProperties;

/// The design-time preset that filled a record.
enum class BulletPresets : std::int32_t {
    PistolSMG9x19mm = 0,
    PistolSMG38ACP = 1,
    PistolSMG40SW = 2,
    PistolSMG45ACP = 3,
    Revolver38Special = 4,
    Revolver357Magnum = 5,
    LongRifle22 = 6,
    Rifle223Rem = 7,
    Rifle762x39Soviet = 8,
    Rifle556NATO = 9,
    SR338Magnum = 10,
    SR762x51NATO = 11,
    SR7mmRemMagnum = 12,
    SR50BMG = 13,
    Custom = 14,
};
inline constexpr int kBulletPresetCount = 15;

/// Unit system of a record's display values. Metric: m/s, grams, millimetres.
/// Imperial: ft/s, grains, inches.
enum class MeasurementUnits : std::int32_t { Imperial = 0, Metric = 1 };

/// One cartridge's values in metric units (see the table above).
struct BulletPresetValues {
    float muzzleVelocity;  ///< m/s, > 0
    float mass;            ///< g
    float diameter;        ///< mm
    float length;          ///< mm, cartridge overall length
    float barrelTwist;     ///< mm per turn
    float ballisticCoef;   ///< G1
};

/// The values of a preset; none for Custom or a value outside the enumeration.
std::optional<BulletPresetValues> GetBulletPresetValues(BulletPresets preset);

/// Sets the record's preset and fills its display values (in the record's
/// m_measurementUnit), its metric values and its ballistic coefficient from
/// the preset. Custom only records the preset and changes nothing else.
void ApplyBulletPreset(BulletProperties& properties, BulletPresets preset);

/// Recomputes the metric values (m_*InMetric) from the display values and
/// their unit system.
void UpdateMetricValues(BulletProperties& properties);

/// The enumeration member's name ("SR50BMG"); "" for a value outside it.
std::string_view BulletPresetName(BulletPresets preset);
/// The member of that name, exactly as written; none when there is none.
std::optional<BulletPresets> BulletPresetFromName(std::string_view name);

// Conversions between the two unit systems.
inline constexpr float kMetresPerFoot = 0.3048f;
inline constexpr float kGramsPerGrain = 0.06479891f;
inline constexpr float kMillimetresPerInch = 25.4f;

}  // namespace fps
