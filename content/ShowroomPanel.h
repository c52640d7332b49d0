#pragma once
// A panel over the showroom that exercises the user interface and sound: a button that plays
// a click, a slider for the overall volume, a toggle for high or low graphics quality, labels
// and an image.
namespace kn {
class Scene;
}

void buildShowroomPanel(kn::Scene& scene);
