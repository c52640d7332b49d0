#pragma once
// The showroom: bodies of every primitive shape dropped onto a floor under the sun, tumbling,
// casting shadows and raising dust where they land, again and again. It shows the renderer
// and the physics working together.
namespace kn {
class Scene;
}

void buildShowroom(kn::Scene& scene);
