#pragma once
// A puff of dust kicked up by a running foot: a short burst of grey-brown specks that drift
// up and out, grow and fade. The effect removes itself once its specks are gone.
namespace kn {
class Object;
class Scene;
}  // namespace kn

kn::Object& buildFootDust(kn::Scene& scene);
