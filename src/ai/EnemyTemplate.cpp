/*
 * Turns enemy JSON files into checked EnemyTemplate values, and those into prefabs that assemble a
 * complete NPC. Text goes through ParseEnemyTemplate, where one Reader walks the document, writes
 * fields over the struct's defaults and keeps the first problem as the load's error. The folder
 * loader sorts results into good templates and error messages, so one bad file does not stop the
 * others. Each prefab holds its own copy of a template and runs BuildEnemy on a fresh root object,
 * which adds hitboxes, model, nav agent, health, weapon and AI.
 */
#include "ai/EnemyTemplate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "ai/AI.h"
#include "ai/NpcModel.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcLayers.h"
#include "kit/NpcWeapon.h"
#include "kit/TagLocationDamage.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Content.h"
#include "platform/engine/JsonKind.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace fps {

namespace {

using nlohmann::json;

const char* KindName(const json& v) { return JsonKindName(v); }

// Builds the dotted name used in messages: "body" and "height" give "body.height", while a root
// field, whose path is empty, keeps its bare key.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Reads one object's fields; the first problem found is kept and later reads
// do nothing. Every field read is remembered, so the fields left over at the
// end are the unknown ones.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Later problems are dropped, so a message names the earliest failure in reading order rather
    // than a knock-on one.
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ": " + field + ": " + problem;
    }

    // A section: null when absent (or not an object, which fails).
    const json* Section(const json& obj, const std::string& path, const char* key) {
        // There is no failed() check here: after an earlier failure a valid section is still
        // returned, and the field readers called on it do nothing.
        const json* v = Find(obj, key);
        if (!v) return nullptr;
        if (!v->is_object()) {
            Fail(Join(path, key), std::string("expected an object, got ") + KindName(*v));
            return nullptr;
        }
        return v;
    }

    // Leaves `out` alone when the key is absent or the value is rejected, which is how the
    // defaults in EnemyTemplate survive. Both integer and fractional JSON numbers are accepted.
    void Number(const json& obj, const std::string& path, const char* key, float& out, float min, float max) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        const std::string field = Join(path, key);
        if (!v->is_number()) return Fail(field, std::string("expected a number, got ") + KindName(*v));
        const double d = v->get<double>();
        // The finite test stands apart because NaN compares false with both bounds and would
        // otherwise pass.
        if (!std::isfinite(d) || d < min || d > max) {
            std::ostringstream os;
            os << "out of range (" << d << "; allowed " << min << " to " << max << ")";
            return Fail(field, os.str());
        }
        out = static_cast<float>(d);
    }

    // Like Number, but a value written with a fraction is refused even when it is whole: 30
    // passes, 30.0 does not.
    void Integer(const json& obj, const std::string& path, const char* key, int& out, int min, int max) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        const std::string field = Join(path, key);
        if (!v->is_number_integer()) return Fail(field, std::string("expected a whole number, got ") + KindName(*v));
        // Read as long long so the range test sees the value before it is narrowed. 3000000000
        // would not fit an int, but here it is reported as out of range.
        const auto i = v->get<long long>();
        if (i < min || i > max) {
            return Fail(field, "out of range (" + std::to_string(i) + "; allowed " + std::to_string(min) + " to " +
                                   std::to_string(max) + ")");
        }
        out = static_cast<int>(i);
    }

    void Bool(const json& obj, const std::string& path, const char* key, bool& out) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        if (!v->is_boolean()) return Fail(Join(path, key), std::string("expected true or false, got ") + KindName(*v));
        out = v->get<bool>();
    }

    void String(const json& obj, const std::string& path, const char* key, std::string& out) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        if (!v->is_string()) return Fail(Join(path, key), std::string("expected a string, got ") + KindName(*v));
        out = v->get<std::string>();
    }

    void Sound(const json& obj, const std::string& path, const char* key, std::string& out, bool prefix) {
        // Starts from the current value, so when the key is absent the default name is the one
        // checked against the bank. `out` changes after that check, not before.
        std::string name = out;
        String(obj, path, key, name);
        if (failed()) return;
        // An empty name is accepted and means no sound; BuildEnemy then skips the clip lookup.
        if (!name.empty() && !IsKnownSound(name, prefix))
            return Fail(Join(path, key), "unknown sound \"" + name + "\"");
        out = name;
    }

    // An array in the file replaces the existing list instead of adding to it, and [] gives an
    // empty one. Elements are full clip names, and unlike Sound there is no exception for an empty
    // string.
    void Sounds(const json& obj, const std::string& path, const char* key, std::vector<std::string>& out) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        const std::string field = Join(path, key);
        if (!v->is_array()) return Fail(field, std::string("expected an array of sound names, got ") + KindName(*v));
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            const json& s = (*v)[i];
            // Messages point at the element, counted from zero: the third taunt is
            // "voice.taunts[2]".
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!s.is_string()) return Fail(at, std::string("expected a string, got ") + KindName(s));
            const std::string name = s.get<std::string>();
            if (!IsKnownSound(name)) return Fail(at, "unknown sound \"" + name + "\"");
            out.push_back(name);
        }
    }

    void Colour(const json& obj, const std::string& path, const char* key, Color& out) {
        const json* v = Find(obj, key);
        if (!v || failed()) return;
        const std::string field = Join(path, key);
        if (!v->is_string()) return Fail(field, std::string("expected a colour \"#rrggbb\", got ") + KindName(*v));
        const std::string s = v->get<std::string>();
        // Gives a digit's value from 0 to 15, or -1 for other characters, which the check below
        // uses to refuse the string.
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length and digit tests must come before `channel`, which reads positions 1 to 6 and
        // assumes that no digit is -1.
        if (s.size() != 7 || s[0] != '#' ||
            std::any_of(s.begin() + 1, s.end(), [&](char c) { return hex(c) < 0; }))
            return Fail(field, "expected a colour \"#rrggbb\", got \"" + s + "\"");
        // Two hex digits become 0..1. In "#c8a27a" the red pair c8 is 12 * 16 + 8 = 200, and 200 /
        // 255 is about 0.78; the other pairs start at positions 3 and 5.
        auto channel = [&](size_t at) { return static_cast<float>(hex(s[at]) * 16 + hex(s[at + 1])) / 255.0f; };
        out = Color(channel(1), channel(3), channel(5), 1.0f);
    }

    // Fails on the first member of `obj` that was never read.
    void RejectUnknown(const json& obj, const std::string& path) {
        // An earlier failure stops some reads part way, so the first message is kept and leftover
        // fields are not looked at.
        if (failed()) return;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // A field counts as read for this very object, matched by address as well as key. A
            // "name" read at the root therefore does not excuse a "name" inside "weapon". Pass the
            // same object that the reads were given, not a copy.
            if (std::find(read_.begin(), read_.end(), std::make_pair(&obj, it.key())) == read_.end())
                return Fail(Join(path, it.key()), "unknown field");
        }
    }

private:
    const json* Find(const json& obj, const char* key) {
        // Recorded before the lookup and before callers test failed(), so an optional key that is
        // absent is noted too, at no harm. Going round Find would make a valid field show up as
        // unknown.
        read_.emplace_back(&obj, key);
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // A reference, not a copy: the string given to the constructor must outlive the Reader.
    const std::string& file_;
    std::string error_;
    // Holds addresses inside the parsed document, so the document must stay in place and unchanged
    // while the Reader is in use.
    std::vector<std::pair<const json*, std::string>> read_;
};

// Shared upper limit for health, damage and the distance fields that have no tighter bound.
constexpr float kBig = 10000.0f;

// Fills `e` as it goes, so after a failure it may hold a mix of file values and defaults; callers
// must look at the error first. The format is checked before the rest so that a file of another
// version is reported as that, not as a list of odd fields.
void ReadTemplate(Reader& r, const json& root, EnemyTemplate& e) {
    int format = 0;
    r.Integer(root, "", "format", format, 0, 1000000);
    // An absent key leaves `format` at 0, the same as an explicit 0. Asking the document tells
    // them apart: the first is "missing", the second "unsupported version 0".
    if (!r.failed() && !root.contains("format")) r.Fail("format", "missing (required)");
    if (!r.failed() && format != kEnemyFormatVersion)
        r.Fail("format", "unsupported version " + std::to_string(format) + " (this build reads " +
                             std::to_string(kEnemyFormatVersion) + ")");
    r.String(root, "", "name", e.name);
    // The name has no default, so one emptiness test catches both an absent key and "", and the
    // document decides which message fits.
    if (!r.failed() && e.name.empty()) r.Fail("name", root.contains("name") ? "must not be empty" : "missing (required)");
    r.Number(root, "", "health", e.health, 1.0f, kBig);
    r.Integer(root, "", "faction", e.faction, 0, 1000);
    r.Bool(root, "", "huntPlayer", e.huntPlayer);
    r.Bool(root, "", "followOnUse", e.followOnUse);
    r.Bool(root, "", "ignoreFriendlyFire", e.ignoreFriendlyFire);

    // Each section follows one pattern: an absent one keeps its defaults, a present one has its
    // fields read and then its leftovers rejected. A new field needs its read placed above the
    // section's RejectUnknown.
    if (const json* m = r.Section(root, "", "movement")) {
        r.Number(*m, "movement", "walkSpeed", e.walkSpeed, 0.0f, 50.0f);
        r.Number(*m, "movement", "runSpeed", e.runSpeed, 0.0f, 50.0f);
        r.Number(*m, "movement", "walkStepTime", e.walkStepTime, 0.05f, 10.0f);
        r.Number(*m, "movement", "runStepTime", e.runStepTime, 0.05f, 10.0f);
        r.RejectUnknown(*m, "movement");
    }
    if (const json* p = r.Section(root, "", "perception")) {
        r.Number(*p, "perception", "attackRange", e.attackRange, 0.0f, kBig);
        r.Number(*p, "perception", "shootRange", e.shootRange, 0.0f, kBig);
        r.Number(*p, "perception", "listenRange", e.listenRange, 0.0f, kBig);
        r.Number(*p, "perception", "eyeHeight", e.eyeHeight, 0.0f, 5.0f);
        r.Number(*p, "perception", "sneakRangeMod", e.sneakRangeMod, 0.0f, 1.0f);
        r.RejectUnknown(*p, "perception");
    }
    if (const json* c = r.Section(root, "", "combat")) {
        r.Number(*c, "combat", "delayShootTime", e.delayShootTime, 0.0f, 10.0f);
        r.Number(*c, "combat", "shotDuration", e.shotDuration, 0.0f, 10.0f);
        r.Number(*c, "combat", "tauntChance", e.tauntChance, 0.0f, 1.0f);
        r.Number(*c, "combat", "sloMoDeathChance", e.sloMoDeathChance, 0.0f, 1.0f);
        r.Number(*c, "combat", "sloMoDeathTime", e.sloMoDeathTime, 0.0f, 10.0f);
        r.RejectUnknown(*c, "combat");
    }
    if (const json* w = r.Section(root, "", "weapon")) {
        EnemyWeapon& g = e.weapon;
        r.Number(*w, "weapon", "damage", g.damage, 0.0f, kBig);
        r.Number(*w, "weapon", "fireInterval", g.fireInterval, 0.0f, 60.0f);
        r.Integer(*w, "weapon", "magazine", g.magazine, 1, 10000);
        r.Number(*w, "weapon", "reloadTime", g.reloadTime, 0.0f, 60.0f);
        r.Number(*w, "weapon", "range", g.range, 0.1f, kBig);
        r.Number(*w, "weapon", "inaccuracy", g.inaccuracy, 0.0f, 45.0f);
        r.Bool(*w, "weapon", "melee", g.melee);
        r.Number(*w, "weapon", "meleeRange", g.meleeRange, 0.1f, 10.0f);
        r.Sound(*w, "weapon", "sound", g.sound, false);
        r.RejectUnknown(*w, "weapon");
    }
    if (const json* b = r.Section(root, "", "body")) {
        EnemyBody& s = e.body;
        r.Number(*b, "body", "height", s.height, 1.0f, 3.0f);
        r.Number(*b, "body", "radius", s.radius, 0.1f, 1.0f);
        r.Number(*b, "body", "stoop", s.stoop, 0.0f, 1.0f);
        r.Bool(*b, "body", "armed", s.armed);
        r.String(*b, "body", "animator", s.animator);
        // The default is "npc", so this is reached with an empty name only when the file itself
        // says "".
        if (!r.failed() && s.animator.empty()) r.Fail("body.animator", "must not be empty");
        if (const json* c = r.Section(*b, "body", "colours")) {
            r.Colour(*c, "body.colours", "skin", s.skin);
            r.Colour(*c, "body.colours", "uniform", s.uniform);
            r.Colour(*c, "body.colours", "armband", s.armband);
            r.Colour(*c, "body.colours", "gear", s.gear);
            r.RejectUnknown(*c, "body.colours");
        }
        r.RejectUnknown(*b, "body");
    }
    if (const json* v = r.Section(root, "", "voice")) {
        // Footsteps take a variant prefix that BuildEnemy expands to a set of clips, whereas
        // taunts and alerts list single clips by full name.
        r.Sound(*v, "voice", "footsteps", e.voice.footsteps, true);
        r.Sounds(*v, "voice", "taunts", e.voice.taunts);
        r.Sounds(*v, "voice", "alerts", e.voice.alerts);
        r.RejectUnknown(*v, "voice");
    }
    // Has to follow all the section reads, since looking a section up is what marks its key as
    // known at the root.
    r.RejectUnknown(root, "");
    // Compares the final values, defaults included. A file that sets just attackRange to 10 fails
    // here, because shootRange stays at 15; it must lower both.
    if (!r.failed() && e.shootRange > e.attackRange)
        r.Fail("perception.shootRange", "must not exceed perception.attackRange");
}

}  // namespace

// With `prefix`, the name must equal one of the variant prefixes exactly. Without it, the name
// must be a single clip or a prefix followed by a valid index.
bool IsKnownSound(std::string_view name, bool prefix) {
    struct Variants {
        std::string_view prefix;
        int count;
    };
    static const Variants kVariants[] = {
        {sounds::kFootstepPrefix, sounds::kFootstepVariants},
        {sounds::kPainPrefix, sounds::kPainVariants},
        {sounds::kZombieGroanPrefix, sounds::kZombieGroanVariants},
        {sounds::kRadioChatterPrefix, sounds::kRadioChatterVariants},
    };
    if (prefix) {
        return std::any_of(std::begin(kVariants), std::end(kVariants),
                           [&](const Variants& v) { return v.prefix == name; });
    }
    static const std::string_view kSingles[] = {
        sounds::kShotPistol, sounds::kShotRifle,  sounds::kShotShotgun,   sounds::kShotSniper,
        sounds::kShotSilenced, sounds::kDeath,    sounds::kReload,        sounds::kEmptyClick,
        sounds::kExplosion,  sounds::kHitMarker,  sounds::kBulletTimeIn,  sounds::kBulletTimeOut,
    };
    if (std::find(std::begin(kSingles), std::end(kSingles), name) != std::end(kSingles)) return true;
    for (const Variants& v : kVariants) {
        for (int i = 0; i < v.count; ++i) {
            // Indexes run from 0 to count - 1 without padding: for a prefix "x_" with 3 variants,
            // "x_0" to "x_2" match, while "x_3", "x_00" and a bare "x_" do not.
            if (name == std::string(v.prefix) + std::to_string(i)) return true;
        }
    }
    return false;
}

EnemyTemplateLoad ParseEnemyTemplate(std::string_view text, const std::string& file) {
    EnemyTemplateLoad out;
    // The last argument turns parse exceptions off; bad syntax comes back as a discarded value,
    // tested next.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        out.error = file + ": (file): not valid JSON";
        return out;
    }
    if (!root.is_object()) {
        out.error = file + ": (file): expected an object, got " + KindName(root);
        return out;
    }
    // The Reader refers to both `file` and `root`, which live until this function returns; the
    // error is copied out before then.
    Reader r(file);
    ReadTemplate(r, root, out.enemy);
    out.error = r.error();
    return out;
}

EnemyTemplateLoad LoadEnemyTemplate(const std::filesystem::path& path) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        EnemyTemplateLoad out;
        out.error = path.string() + ": (file): cannot be read";
        return out;
    }
        return ParseEnemyTemplate(text, path.string());
}

EnemyTemplateSet LoadEnemyTemplates(const std::filesystem::path& contentDir) {
    EnemyTemplateSet set;
    const std::filesystem::path dir = contentDir / "enemies";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error_code overload, a folder that cannot be opened yields an end iterator, so the
    // loop is skipped and `ec` is handled below. Subfolders are not entered, and the extension
    // must be ".json" in lower case.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) {
        set.errors.push_back(dir.string() + ": (folder): cannot be read");
        return set;
    }
    // Directory order is unspecified. Sorting makes the order of templates and errors repeatable,
    // and with it which of two files with the same template name wins in BuildEnemyPrefabs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        EnemyTemplateLoad load = LoadEnemyTemplate(f);
        if (load.ok()) {
            set.enemies.push_back(std::move(load.enemy));
        } else {
            set.errors.push_back(std::move(load.error));
        }
    }
    return set;
}

namespace {

struct Hitbox {
    const char* name;
    HitLocation location;
    float centreY, height, radius;  // fractions of the body height; height 0 = sphere
};

// From the feet up: legs, torso, head.
constexpr Hitbox kHitboxes[] = {
    {"Legs", HitLocation::Legs, 0.27f, 0.54f, 0.09f},
    {"Torso", HitLocation::Torso, 0.67f, 0.36f, 0.12f},
    {"Head", HitLocation::Head, 0.93f, 0.0f, 0.07f},
};

// Copies the clips out of the bank. A name the bank does not hold is skipped, so the result can be
// shorter than the list.
std::vector<AudioClip> Clips(const std::vector<std::string>& names) {
    std::vector<AudioClip> out;
    for (const std::string& n : names) {
        if (const AudioClip* c = AudioEngine::bank().Find(n)) out.push_back(*c);
    }
    return out;
}

void BuildEnemy(GameObject& root, const EnemyTemplate& t) {
    root.setLayer(kLayerNpc);
    const float h = t.body.height;
    for (const Hitbox& hb : kHitboxes) {
        GameObject* part = GameObject::Create(hb.name, root.transform());
        part->setLayer(kLayerNpcBody);
        part->transform()->setLocalPosition({0, hb.centreY * h, 0});
        // The zero height of the head selects the sphere. For a 1.8 m body its radius is 0.07 *
        // 1.8 = 0.126 m, centred 1.674 m up.
        if (hb.height > 0) {
            auto* c = part->AddComponent<CapsuleCollider>();
            c->setRadius(hb.radius * h);
            c->setHeight(hb.height * h);
        } else {
            part->AddComponent<SphereCollider>()->setRadius(hb.radius * h);
        }
        part->AddComponent<NpcHitbox>();
        part->AddComponent<TagLocationDamage>()->Mark(hb.location);
    }

    GameObject* model = BuildNpcModel(root.transform(), t.body, t.name);

    auto* nav = root.AddComponent<NavMeshAgent>();
    // body.radius feeds the nav agent alone; hitbox widths come from the body height, so changing
    // it does not make an enemy easier to hit.
    nav->setRadius(t.body.radius);
    nav->setHeight(h);
    nav->setSpeed(t.runSpeed);
    nav->setAvoidance(NavAvoidance::Low);

    auto* health = root.AddComponent<NpcHealth>();
    health->hitPoints = t.health;
    health->sloMoDeathChance = t.sloMoDeathChance;
    health->sloMoDeathTime = t.sloMoDeathTime;
    // Copied so that the corpse prefab owns its data and does not depend on `t`, a reference, when
    // it is run later.
    const EnemyBody body = t.body;
    const std::string kind = t.name;
    // The corpse is a newly built model with the same body and kind, so it looks like the living
    // NPC, and its Animator is told to play "Death".
    health->deadBody = Prefab{t.name + " body", [body, kind](GameObject& b) {
                                  GameObject* m = BuildNpcModel(b.transform(), body, kind);
                                  if (auto* anim = m->GetComponent<Animator>()) anim->Play("Death");
                              }};

    auto* gun = root.AddComponent<NpcWeapon>();
    gun->damage = t.weapon.damage;
    gun->fireInterval = t.weapon.fireInterval;
    gun->bulletsPerClip = t.weapon.magazine;
    gun->reloadTime = t.weapon.reloadTime;
    gun->range = t.weapon.range;
    gun->inaccuracy = t.weapon.inaccuracy;
    gun->melee = t.weapon.melee;
    gun->meleeRange = t.weapon.meleeRange;
    if (!t.weapon.sound.empty()) {
        // A clip not found leaves fireSnd as the component set it.
        if (const AudioClip* c = AudioEngine::bank().Find(t.weapon.sound)) gun->fireSnd = *c;
    }
    if (const AudioClip* c = AudioEngine::bank().Find(sounds::kReload)) gun->reloadSnd = *c;

    auto* ai = root.AddComponent<AI>();
    // The AI needs the transform of the model, which is why BuildNpcModel runs earlier in this
    // function.
    ai->objectWithAnims = model->transform();
    ai->factionNum = t.faction;
    ai->huntPlayer = t.huntPlayer;
    ai->followOnUse = t.followOnUse;
    ai->ignoreFriendlyFire = t.ignoreFriendlyFire;
    ai->walkSpeed = t.walkSpeed;
    ai->runSpeed = t.runSpeed;
    ai->walkStepTime = t.walkStepTime;
    ai->runStepTime = t.runStepTime;
    ai->attackRange = t.attackRange;
    ai->shootRange = t.shootRange;
    ai->listenRange = t.listenRange;
    ai->eyeHeight = t.eyeHeight;
    ai->sneakRangeMod = t.sneakRangeMod;
    ai->delayShootTime = t.delayShootTime;
    ai->shotDuration = t.shotDuration;
    ai->tauntChance = t.tauntChance;
    if (!t.voice.footsteps.empty()) {
        for (const AudioClip* c : AudioEngine::bank().Variants(t.voice.footsteps)) ai->footSteps.push_back(*c);
    }
    ai->tauntSnds = Clips(t.voice.taunts);
    ai->alertSnds = Clips(t.voice.alerts);
}

}  // namespace

Prefab BuildEnemyPrefab(const EnemyTemplate& enemy) {
    // Captures the template by value, so the prefab can outlive the list it was built from.
    return Prefab{enemy.name, [enemy](GameObject& root) { BuildEnemy(root, enemy); }};
}

EnemyTemplateMap BuildEnemyPrefabs(const std::vector<EnemyTemplate>& enemies) {
    EnemyTemplateMap map;
    // Assignment means that a repeated name replaces the earlier prefab; after the sorted load,
    // the later file wins.
    for (const EnemyTemplate& e : enemies) map[e.name] = BuildEnemyPrefab(e);
    return map;
}

}  // namespace fps

namespace fps {

EnemyTemplateMap LoadEnemyPrefabs(const std::filesystem::path& contentDir) {
    EnemyTemplateSet set = LoadEnemyTemplates(contentDir);
    for (const std::string& e : set.errors) Debug::LogError(e);
    return BuildEnemyPrefabs(set.enemies);
}

}  // namespace fps
