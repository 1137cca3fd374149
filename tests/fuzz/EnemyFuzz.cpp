// Enemy templates: parse, then build the prefab a good template makes.
#include "ai/EnemyTemplate.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const EnemyTemplateLoad r = ParseEnemyTemplate(fuzz::AsText(data, size), "enemy.json");
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "enemy.json");
        return 0;
    }
    fuzz::Require(!r.enemy.name.empty(), "a template without a name was accepted");
    // Whatever the file accepted must also build.
    const Prefab prefab = BuildEnemyPrefab(r.enemy);
    (void)prefab;
    return 0;
}
