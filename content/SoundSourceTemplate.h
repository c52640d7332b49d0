#pragma once
// The object a fighter's sound service spawns for each sound: a sound source placed in the
// world, which removes itself once it has fallen silent.
namespace kn {
class Object;
class Scene;
}  // namespace kn

kn::Object& buildSoundSource(kn::Scene& scene);
