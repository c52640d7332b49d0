/*
 * Dresses an opponent once, at its start, by drawing indices from the engine's random source and
 * assigning materials or toggling objects. The skin index is drawn first because bare elbows reuse
 * it, and the helmet is decided before the hair because it hides a man's hair.
 */
#include "game/match/EnemyRandomizer.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace {

void paint(const EnemyRandomizer::Renderers& renderers, const std::shared_ptr<kn::Material>& material) {
    for (const auto& renderer : renderers)
        if (renderer) renderer->material = material;
}

void show(const kn::Ref<kn::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void EnemyRandomizer::onStart() {
    kn::Random& random = engine().random();
    auto draw = [&](std::size_t count) { return std::size_t(random.range(0, int(count))); };
    // 1. Skin.
    const std::size_t a = draw(skinColorMaterial.size());
    paint(skinColorMesh, skinColorMaterial[a]);
    // 2. Elbows: the pad, or bare in the skin's colour.
    const std::size_t b = draw(elbowMaterial.size());
    // Only index 0 gives the pad, so a palette of three materials means padded elbows one time in
    // three.
    paint(elbowMode, b == 0 ? elbowMaterial[0] : skinColorMaterial[a]);
    // 3. Each piece of clothing draws on its own.
    for (const Renderers* clothing : {&gloveMesh, &topClothMesh, &pantClothMesh, &lowerClothMesh, &shoesMesh})
        paint(*clothing, gloveMaterial[draw(gloveMaterial.size())]);
    // 4. Helmet: worn when the draw is 0.
    const bool helmet = random.range(0, 2) == 0;
    show(helmetGo, helmet);
    // 5. Hair and beard.
    if (isMale) {
        if (helmet) {
            for (const auto& hair : hairCollection) show(hair, false);
        } else {
            show(hairCollection[draw(hairCollection.size())], true);
        }
        // The extra value stands for no beard: with three beards the draw is 0 to 3, and 3 shows
        // none.
        const std::size_t f = std::size_t(random.range(0, int(facialHair.size()) + 1));
        if (f < facialHair.size()) show(facialHair[f], true);
    } else {
        show(hairCollection[draw(hairCollection.size())], true);
    }
}
