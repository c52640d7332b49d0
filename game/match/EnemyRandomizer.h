#pragma once
// An opponent's look, drawn before its first frame from the template's palettes: the skin, bare
// or padded elbows, each piece of clothing, a helmet or none, a hair style and, on a man, a
// beard or none. A man under a helmet shows no hair.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace kn {
class Material;
class MeshRenderer;
class Object;
}  // namespace kn

class EnemyRandomizer : public kn::Component {
public:
    using Renderers = std::vector<kn::Ref<kn::MeshRenderer>>;
    using Palette = std::vector<std::shared_ptr<kn::Material>>;
    using Objects = std::vector<kn::Ref<kn::Object>>;

    Renderers skinColorMesh;
    Palette skinColorMaterial;
    Renderers elbowMode;
    Palette elbowMaterial;     // only the first is ever worn; the others stand for bare elbows
    Renderers gloveMesh;
    Palette gloveMaterial;     // the clothing palette: gloves, top, pants, trunks and shoes
    Renderers topClothMesh;
    Renderers pantClothMesh;
    Renderers lowerClothMesh;  // trunks
    Renderers shoesMesh;
    kn::Ref<kn::Object> helmetGo;
    Objects hairCollection;
    Objects facialHair;
    bool isMale = true;

    void onStart() override;
};
