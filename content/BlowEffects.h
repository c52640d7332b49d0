#pragma once
// What a blow looks like: the effects the fighter state spawns.
//   impact     where a blow lands: a white flash and a spray of hot sparks, gone in 0.4 s
//   knock-out  at the head on a knock-out: a bigger flash and a wide burst of yellow sparks
//   stars      three yellow stars with short tails circling above the head, for as long as
//              the fighter lies knocked out (the state removes them)
// The two bursts remove themselves once their sparks are gone.
namespace kn {
class Object;
class Scene;
}  // namespace kn

kn::Object& buildImpactEffect(kn::Scene& scene);
kn::Object& buildKnockOutEffect(kn::Scene& scene);
kn::Object& buildKnockOutStars(kn::Scene& scene);
