#include "content/FighterTemplate.h"

#include "content/BlowEffects.h"
#include "content/FighterEquipment.h"
#include "content/FighterLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <array>
#include <map>
#include <memory>
#include <variant>

namespace {

// The toes grip the floor at 0.25 and the shoes at 0.33 (a contact takes the lower of its two).
// The gait keeps the knee straight, so the trailing toe brushes the floor as the leg swings
// through, and a sliding foot's friction, which the joint solve passes whole to the pelvis set
// to the walking speed, brakes the walk: it makes 5.11 m/s of its 5.5 (5.07 with both at 0.3,
// 4.3 at the default 0.6). The shoe stops a walk let go of and a shoved fighter, but a firmer
// grip keeps two fighters that meet face to face pressed together where neither lands a blow:
// with the shoes at 0.38 and the toes at 0.2, 8 of 20 autoplayed level-1 matches stood
// undecided for four minutes, at 17 blows landed a minute against 43; at 0.33 and 0.25, 1 of 20
// in two and a half minutes, at 42.
constexpr float kToeFriction = 0.25f;
constexpr float kShoeFriction = 0.33f;
// Leg and foot dampers, N·m·s per radian: at 1000 the stepping leg trails behind the body
// instead of swinging ahead, and a fighter landing flat from the ledge bounces 3 m up.
constexpr float kLegDamper = 300;
// The most a hip's own drive pulls with, N·m. Carrying the body takes about 140 of a hip. Over
// eight autoplayed minutes the pelvis rose at most 2.0 m at 500, 2.3 at 800, but 6.8 at 900
// (a landing folds the legs to their limits and the drives straighten them). At 500 a fighter
// took a second longer to stand after landing a jump, and an idle player's legs struck the
// opponent; the walk keeps its speed at either.
constexpr float kHipMaximumForce = 800;

}  // namespace

const FighterLook kRedCorner{
    .skin = {0.91f, 0.73f, 0.59f, 1},
    .hair = {0.20f, 0.12f, 0.06f, 1},
    .top = {0.93f, 0.93f, 0.90f, 1},
    .trunks = {0.80f, 0.10f, 0.10f, 1},
    .pants = {0.18f, 0.22f, 0.36f, 1},
    .gloves = {0.86f, 0.08f, 0.08f, 1},
    .shoes = {0.96f, 0.96f, 0.96f, 1},
};

const FighterLook kBlueCorner{
    .skin = {0.60f, 0.43f, 0.31f, 1},
    .hair = {0.06f, 0.05f, 0.05f, 1},
    .top = {0.14f, 0.14f, 0.16f, 1},
    .trunks = {0.10f, 0.32f, 0.82f, 1},
    .pants = {0.38f, 0.38f, 0.40f, 1},
    .gloves = {0.12f, 0.36f, 0.92f, 1},
    .shoes = {0.10f, 0.10f, 0.12f, 1},
};

namespace {

using kn::Vec3;

// ---------------------------------------------------------------- shapes

struct Box {
    Vec3 size;
};
struct Sphere {
    float radius;
};
struct Capsule {
    float radius, height;
    int axis = 1;  // 0 x, 1 y, 2 z
};
struct Cylinder {  // looks only: no collider of this shape
    float radius, height;
};
using Shape = std::variant<Box, Sphere, Capsule, Cylinder>;

std::shared_ptr<const kn::Mesh> buildMesh(const Shape& shape) {
    struct {
        std::shared_ptr<const kn::Mesh> operator()(const Box& b) const { return kn::primitives::box(b.size); }
        std::shared_ptr<const kn::Mesh> operator()(const Sphere& s) const { return kn::primitives::sphere(s.radius); }
        std::shared_ptr<const kn::Mesh> operator()(const Capsule& c) const {
            return kn::primitives::capsule(c.radius, c.height, c.axis);
        }
        std::shared_ptr<const kn::Mesh> operator()(const Cylinder& c) const {
            return kn::primitives::cylinder(c.radius, c.height);
        }
    } make;
    return std::visit(make, shape);
}

// Meshes never change once built, so every fighter shares one per shape: building them anew
// for each fighter was nearly a tenth of a headless start.
std::shared_ptr<const kn::Mesh> meshOf(const Shape& shape) {
    struct {
        std::array<float, 4> operator()(const Box& b) const { return {b.size.x, b.size.y, b.size.z, 0}; }
        std::array<float, 4> operator()(const Sphere& s) const { return {s.radius, 0, 0, 0}; }
        std::array<float, 4> operator()(const Capsule& c) const { return {c.radius, c.height, float(c.axis), 0}; }
        std::array<float, 4> operator()(const Cylinder& c) const { return {c.radius, c.height, 0, 0}; }
    } measures;
    static std::map<std::pair<std::size_t, std::array<float, 4>>, std::shared_ptr<const kn::Mesh>> built;
    std::shared_ptr<const kn::Mesh>& mesh = built[{shape.index(), std::visit(measures, shape)}];
    if (!mesh) mesh = buildMesh(shape);
    return mesh;
}

void addCollider(kn::Object& o, const Shape& shape) {
    if (auto* b = std::get_if<Box>(&shape)) o.addComponent<kn::BoxCollider>().size = b->size;
    if (auto* s = std::get_if<Sphere>(&shape)) o.addComponent<kn::SphereCollider>().radius = s->radius;
    if (auto* c = std::get_if<Capsule>(&shape)) {
        auto& capsule = o.addComponent<kn::CapsuleCollider>();
        capsule.radius = c->radius;
        capsule.height = c->height;
        capsule.direction = c->axis;
    }
}

using Paint = std::shared_ptr<kn::Material>;

// A solid piece: its collider and its look, centred on the object.
void solid(kn::Object& o, const Shape& shape, const Paint& paint) {
    addCollider(o, shape);
    o.addComponent<kn::MeshRenderer>(meshOf(shape), paint);
}

// A named child at a local offset, solid or only seen.
kn::Object& piece(kn::Object& parent, std::string name, Vec3 offset, const Shape& shape, const Paint& paint,
                  bool collides = true) {
    kn::Object& o = parent.createChild(std::move(name));
    o.layer = parent.layer;
    o.tag = parent.tag;
    o.transform().localPosition = offset;
    if (collides) {
        solid(o, shape, paint);
    } else {
        o.addComponent<kn::MeshRenderer>(meshOf(shape), paint);
    }
    return o;
}

// ---------------------------------------------------------------- parts and joints

struct Body {
    kn::Object& container;
    int layer;
    std::string tag;
};

// A body part: a rigid body whose origin is its centre, in the fighter's rest pose.
kn::RigidBody& part(Body& body, std::string name, Vec3 centre, float mass, const Shape& shape, const Paint& paint) {
    kn::Object& o = body.container.createChild(std::move(name));
    o.layer = body.layer;
    o.tag = body.tag;
    o.transform().localPosition = centre;
    solid(o, shape, paint);
    auto& rb = o.addComponent<kn::RigidBody>();
    rb.mass = mass;
    return rb;
}

// One angular axis of a joint. Angles are the joint's own: x the twist about the joint's x
// axis (the fighter's right) between low and high; y and z the swing within ±high.
struct Axis {
    kn::Motion motion = kn::Motion::Free;
    float low = 0, high = 0;  // degrees
};
Axis limited(float low, float high) { return {kn::Motion::Limited, low, high}; }
Axis limited(float within) { return {kn::Motion::Limited, -within, within}; }
Axis locked() { return {kn::Motion::Locked}; }
Axis freely() { return {kn::Motion::Free}; }
struct Angular {
    Axis x, y, z;
};

// Hangs part from parent at a point of the rest pose (in the fighter's frame). The anchor holds;
// the rotation is free, limited or locked per axis; jointed neighbours do not collide.
kn::D6Joint& joint(kn::RigidBody& part, kn::RigidBody& parent, Vec3 anchor, Angular angular) {
    auto& j = part.object().addComponent<kn::D6Joint>();
    j.connectedBody = &parent;
    j.anchor = anchor - part.object().transform().localPosition;
    j.xMotion = j.yMotion = j.zMotion = kn::Motion::Locked;
    j.angularXMotion = angular.x.motion;
    j.lowAngularXLimit = angular.x.low;
    j.highAngularXLimit = angular.x.high;
    j.angularYMotion = angular.y.motion;
    j.angularYLimit = angular.y.high;
    j.angularZMotion = angular.z.motion;
    j.angularZLimit = angular.z.high;
    j.enableCollision = false;
    return j;
}

// The pelvis joined to the world: free to move, held upright and facing by its drive alone.
kn::D6Joint& jointToWorld(kn::RigidBody& part) {
    auto& j = part.object().addComponent<kn::D6Joint>();
    j.xMotion = j.yMotion = j.zMotion = kn::Motion::Free;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = kn::Motion::Free;
    return j;
}

}  // namespace

kn::Object& buildFighter(kn::Scene& scene, const FighterOptions& options) {
    kn::Object& fighter = scene.createObject(options.name);
    fighter.tag = options.player ? "Player" : "";
    Body body{fighter.createChild(std::string(kPartsContainer)), fighterLayer(options.player), options.player ? "" : "Enemy"};

    const FighterLook& look = options.look;
    const Paint skin = kn::Material::create(look.skin, 0.35f);
    const Paint hair = kn::Material::create(look.hair, 0.1f);
    const Paint top = kn::Material::create(look.top, 0.2f);
    const Paint trunks = kn::Material::create(look.trunks, 0.5f);
    const Paint pants = kn::Material::create(look.pants, 0.15f);
    const Paint gloves = kn::Material::create(look.gloves, 0.7f);
    const Paint shoes = kn::Material::create(look.shoes, 0.4f);
    const Paint eyes = kn::Material::create({0.05f, 0.05f, 0.06f, 1}, 0.8f);

    // --- the twelve parts: centre in the rest pose, mass (kg, 70 in all), shape, paint ---
    struct PartBuild {
        BodyPart part;
        Vec3 centre;
        float mass;
        Shape shape;
        const Paint& paint;
    };
    const PartBuild builds[] = {
        {BodyPart::root, {0, kFighterPelvisHeight, 0}, 10, Capsule{0.1f, 0.32f, 0}, trunks},
        {BodyPart::bodyLower, {0, 1.14f, 0}, 11, Capsule{0.11f, 0.30f, 0}, top},
        {BodyPart::bodyUpper, {0, 1.37f, 0}, 14, Box{{0.36f, 0.26f, 0.21f}}, top},
        {BodyPart::head, {0, 1.66f, 0.01f}, 5.6f, Sphere{0.11f}, skin},
        {BodyPart::armLeft, {-0.25f, 1.31f, 0}, 2, Capsule{0.05f, 0.32f}, skin},
        {BodyPart::armRight, {0.25f, 1.31f, 0}, 2, Capsule{0.05f, 0.32f}, skin},
        {BodyPart::handLeft, {-0.25f, 1.01f, 0}, 1.5f, Capsule{0.045f, 0.28f}, skin},
        {BodyPart::handRight, {0.25f, 1.01f, 0}, 1.5f, Capsule{0.045f, 0.28f}, skin},
        {BodyPart::legLeft, {-0.1f, 0.70f, 0}, 7, Capsule{0.075f, 0.44f}, pants},
        {BodyPart::legRight, {0.1f, 0.70f, 0}, 7, Capsule{0.075f, 0.44f}, pants},
        {BodyPart::footLeft, {-0.1f, 0.285f, 0}, 4.2f, Capsule{0.06f, 0.41f}, pants},
        {BodyPart::footRight, {0.1f, 0.285f, 0}, 4.2f, Capsule{0.06f, 0.41f}, pants},
    };
    std::array<kn::RigidBody*, kBodyPartCount> bodies{};
    for (const PartBuild& b : builds)
        bodies[std::size_t(b.part)] = &part(body, std::string(objectNameOf(b.part)), b.centre, b.mass, b.shape, b.paint);
    auto bodyOf = [&](BodyPart p) -> kn::RigidBody& { return *bodies[std::size_t(p)]; };

    // The striking pieces carry the names a blow's damage is read from: fists count as punches,
    // shins, shoes and toes as kicks.
    for (const StrikingPieces& side : kStrikingPieces) {
        kn::Object& forearm = bodyOf(side.hand).object();
        piece(forearm, std::string(side.fist), {0, -0.19f, 0}, Sphere{0.06f}, gloves);
        // The forearm collides only down to a hand's breadth above the fist, so that a punch
        // lands with the fist: the forearm swung broadside would touch the head or chest first
        // and the blow would count as no punch.
        auto& forearmCollider = *forearm.getComponent<kn::CapsuleCollider>();
        forearmCollider.height = 0.22f;
        forearmCollider.center = {0, 0.03f, 0};
    }
    for (const StrikingPieces& side : kStrikingPieces) {
        kn::Object& shin = bodyOf(side.foot).object();
        kn::Object& shoe = piece(shin, std::string(side.shoe), {0, -0.245f, 0.035f}, Box{{0.11f, 0.08f, 0.22f}}, shoes);
        // The toe springs 1.5 cm above the sole, as a shoe's does: flush with it, a fighter stood
        // and walked on its toes alone, and the trailing toe, scraping the floor, braked the
        // walk to 4.93 m/s (5.07 sprung, at the same grip).
        kn::Object& toe = piece(shin, std::string(side.toe), {0, -0.24f, 0.17f}, Box{{0.10f, 0.06f, 0.06f}}, shoes);
        shoe.getComponent<kn::BoxCollider>()->friction = kShoeFriction;
        toe.getComponent<kn::BoxCollider>()->friction = kToeFriction;
    }

    // Looks only: shoulders, the neck, hair, eyes and nose (which show where the fighter faces).
    kn::Object& chest = bodyOf(BodyPart::bodyUpper).object();
    kn::Object& head = bodyOf(BodyPart::head).object();
    piece(chest, "Shoulder_Left", {-0.225f, 0.07f, 0}, Sphere{0.065f}, top, false);
    piece(chest, "Shoulder_Right", {0.225f, 0.07f, 0}, Sphere{0.065f}, top, false);
    piece(head, "Neck", {0, -0.13f, -0.01f}, Cylinder{0.05f, 0.10f}, skin, false);
    piece(head, "Hair", {0, 0.03f, -0.02f}, Sphere{0.112f}, hair, false);
    piece(head, "Eye_Left", {-0.04f, 0.02f, 0.098f}, Sphere{0.016f}, eyes, false);
    piece(head, "Eye_Right", {0.04f, 0.02f, 0.098f}, Sphere{0.016f}, eyes, false);
    piece(head, "Nose", {0, -0.012f, 0.108f}, Sphere{0.018f}, skin, false);

    // Fists and feet are small and fast: swept, so that a strike does not pass through.
    for (BodyPart fast : {BodyPart::handLeft, BodyPart::handRight, BodyPart::footLeft, BodyPart::footRight})
        bodyOf(fast).continuousCollision = true;

    // --- the joints, each to the part it hangs from: anchor in the rest pose, then the twist
    //     about x (forward and back) and the swings about y (turning) and z (sideways), in
    //     degrees of the part's own turn; the pelvis hangs from the world ---
    struct JointBuild {
        BodyPart part;
        Vec3 anchor;
        Angular angular;
    };
    const JointBuild jointBuilds[] = {
        {BodyPart::bodyLower, {0, 1.05f, 0}, {limited(-30, 60), limited(30), limited(20)}},
        {BodyPart::bodyUpper, {0, 1.25f, 0}, {limited(-30, 60), limited(35), limited(20)}},
        {BodyPart::head, {0, 1.52f, 0}, {limited(-50, 60), limited(70), limited(30)}},
        {BodyPart::armLeft, {-0.25f, 1.45f, 0}, {freely(), freely(), freely()}},
        {BodyPart::armRight, {0.25f, 1.45f, 0}, {freely(), freely(), freely()}},
        {BodyPart::handLeft, {-0.25f, 1.15f, 0}, {limited(-150, 0), locked(), locked()}},
        {BodyPart::handRight, {0.25f, 1.15f, 0}, {limited(-150, 0), locked(), locked()}},
        {BodyPart::legLeft, {-0.1f, 0.91f, 0}, {limited(-125, 35), limited(40), limited(50)}},
        {BodyPart::legRight, {0.1f, 0.91f, 0}, {limited(-125, 35), limited(40), limited(50)}},
        {BodyPart::footLeft, {-0.1f, 0.49f, 0}, {limited(0, 145), locked(), locked()}},
        {BodyPart::footRight, {0.1f, 0.49f, 0}, {limited(0, 145), locked(), locked()}},
    };
    std::array<kn::D6Joint*, kBodyPartCount> joints{};
    joints[std::size_t(BodyPart::root)] = &jointToWorld(bodyOf(BodyPart::root));
    for (const JointBuild& j : jointBuilds)
        joints[std::size_t(j.part)] = &joint(bodyOf(j.part), bodyOf(*entryOf(j.part).parent), j.anchor, j.angular);

    // --- the components, wired ---
    auto& hub = fighter.addComponent<KT_Dependencies>();
    auto& rig = fighter.addComponent<KT_Player>();
    rig.legLeftDamper = rig.legRightDamper = rig.footLeftDamper = rig.footRightDamper = kLegDamper;
    // A hip drive put back on a leg folded under the body or pressed against the other fighter,
    // a radian from its target, held about 15 kJ in its spring unlimited and threw the fighter
    // up to 23 m (see kHipMaximumForce).
    rig.legMaximumForce = kHipMaximumForce;
    auto& state = fighter.addComponent<KT_State>();
    auto& procedural = fighter.addComponent<KT_Procedural>();
    auto& controller = fighter.addComponent<KT_Controller>();
    hub.player = rig;
    hub.state = state;
    hub.procedural = procedural;
    hub.controller = controller;
    for (const BodyPartEntry& entry : kBodyParts) {
        rig.*entry.physics = bodies[std::size_t(entry.part)];
        rig.*entry.joint = joints[std::size_t(entry.part)];
    }

    state.dependencies = hub;
    state.isEnemy = !options.player;
    // Ground is whatever casts see but the fighter's own parts.
    state.groundLayer = kn::LayerMask::defaultRaycastLayers() & ~kn::LayerMask::layer(body.layer);
    // A sphere cast ignores what its sphere already touches at the start, so the sphere must
    // fit inside the pelvis: lying on its back the pelvis is 0.1 m above the floor.
    state.groundCheckRadius = 0.08f;
    // The floor is ground while it is within 1.18 m of the pelvis (0.97 m up when standing):
    // a jump or a throw that lifts the fighter higher leaves it loose until it lands.
    state.groundCheckHeight = 1.1f;
    // Getting up from a knock-out, the root's spring ramps to 60000 in two seconds while it
    // swings the lying body upright; on a damper of 500 the swing throws the pelvis to 2.2 m
    // and both feet 1.7 m off the floor. On 5000 a foot still leaves the floor by 9 cm as the
    // body swings up; on 10000 the feet stay within 2 mm of it.
    state.gettingUpDamper = 10000;
    // Standing at rest, the root's drive gives way to a shove (RootYield.h). Our fighter's weight
    // exerts about 690 N·m on a pelvis tilted flat. At 150 N·m and 320 more per unit of the
    // tilt's sine, a 250 N·s push on the upper body tips the pelvis 41 to 72 degrees from any
    // side; it takes the catching pose, steps one to three times and is upright again 1.5 to 2 s
    // after the push. 600 N·s throws it over onto the floor (the pelvis down to 0.14 to 0.44 m)
    // and it rights itself. At 340 a shove of 600 N·s from the side only staggered it down to
    // 0.57 m, and at 400 one from the front or behind down to 0.58 and 0.50 m. A flat 400 N·m
    // caught the pushes as well, but past 35 degrees it cannot lift
    // the body's weight, and in autoplayed fights fighters fell more often. The drive gives way
    // only after half a second at rest and slower than 0.3 m/s: giving way at once, every pause
    // between steps and blows let a fighter tip, and a fifth more fighters fell in autoplayed
    // fights. A fighter tilted more than 15 degrees keeps the limit when it moves or strikes
    // again: the full spring would snap it upright in a step.
    state.rootYield.restForce = 150;
    state.rootYield.perTilt = 320;
    state.rootYield.restAfter = 0.5f;
    state.rootYield.restSpeed = 0.3f;
    state.rootYield.holdTilt = 15;
    // The push of a blow on the part it strikes, N·s. Both sides of a contact react, so the
    // striker's 1.5 kg forearm takes it too: 150 would fling it back at 100 m/s and the fighter
    // after it. 40 snaps a 5.6 kg head back at 7 m/s and staggers the body.
    state.reactForce = 40;
    state.KnockReactForce = 40;
    state.impactParticle = buildImpactEffect;
    state.knockedOutParticle = buildKnockOutEffect;
    state.koStarsParticle = buildKnockOutStars;

    kn::Object& pelvis = bodyOf(BodyPart::root).object();
    kn::Object& centre = pelvis.createChild("Center_Of_Mass");
    procedural.dependencies = hub;
    procedural.enableStepPrediction = true;
    // The lean is the mass point's distance from the midpoint of pelvis and head, which on this
    // body reads about 0.29 × the sine of the whole body's tilt: under 0.3 m even lying flat. The
    // catching pose alone, standing, bends the torso and head forward and reads 0.14, so the
    // fighter steps while the lean is at least 0.14 (below it, it would step on for ever) and
    // catches its balance past 0.15, a tilt of about 30 degrees.
    procedural.offBalanceLeanDistance = 0.14f;
    procedural.pushUpLeanDistance = 0.15f;
    // The stepping leg lifts by turning the hip alone (the gait keeps the knee straight), so how
    // far the foot clears the floor follows the lift and the length of a step: at 0.18 over
    // 0.27 s the foot rose 1.9 cm at its highest and the stride shuffled; at 0.22 over 0.32 s
    // (17 physics steps) it rises 6.6 cm (4.6 over 0.31 s, with the sprung toe).
    procedural.stepHeight = 0.22f;
    procedural.stepDuration = 0.32f;
    // Legs on drives this stiff follow their rest target as fast as it moves: at the rate of 20
    // they straighten from a kneel in a tenth of a second and throw the fighter up 0.6 m. At 3
    // a fighter rising from a kneel stops at its standing height, but one that ends a knock-out's
    // getting-up down on its knees (the legs take their own drives back with their knees still
    // folded 100 degrees) rises 6 cm past it; at 2 it rises 4 cm past it at most. The arms
    // and torso keep the rate of 20, so that a fist is back on guard between blows.
    procedural.legRestorePoseSpeed = 2;
    procedural.centerMassPoint = centre.createChild("Center_Mass_Point");
    procedural.centerCheckPoint = centre.createChild("Center_Check_Point");

    controller.dependencies = hub;
    // The head tracker hangs from the pelvis, so that its local rotation is the look relative
    // to the body, which is what the head joint's target turns the head by.
    controller.headTracker = pelvis.createChild("Head_Tracker");
    // Our fighters stand close to strike (see the AI's strike distance): they keep turning to
    // the target until their bodies touch.
    controller.turnToTargetDistance = 0.8f;
    // The walking direction follows the input at this rate, and the body follows the walking
    // direction with a lag of its own (the root is set to the walking speed and drags the rest of
    // the 70 kg along through its joints). A fighter walking at a target circling it lags behind
    // it by both: two AIs at the rate of 6 settle 1.4 m apart, 90 degrees behind each other's
    // bearing, circling at 4 m/s and never closing in. At 12 they walk in and fight.
    controller.accelerationSmoothness = 12;

    equipFighter(fighter, options.player);
    return fighter;
}

kn::Template fighterTemplate(FighterOptions options) {
    return [options](kn::Scene& scene) -> kn::Object& { return buildFighter(scene, options); };
}
