#pragma once
// The phone's on-screen controls: the movement stick at the bottom left and the six action
// buttons at the bottom right, on a canvas of their own with the MobileRig that reads them.
// Desktop runs show them with --mobile, driven by the mouse or a touch screen.
namespace kn {
class Engine;
class Object;
class Scene;
}  // namespace kn
class MobileRig;

// Builds the controls and their rig into a scene (a template); returns the controls' canvas.
kn::Object& buildMobileControls(kn::Scene& scene);
// Builds the controls on a canvas object and hands them to a rig (which may sit elsewhere).
void layOutMobileControls(kn::Object& canvas, MobileRig& rig);

// From now on, in every scene with a player fighter, the player's intent comes from the
// on-screen controls, which are built there if the scene has none. Needs the Ui module.
void enterMobileMode(kn::Engine& engine);
