/*
 * Keeps the running total even when no label or animator is present.
 */
#include "game/control/KT_Score.h"

#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

#include <string>

void KT_Score::onStart() { anim = object().getComponent<kn::Animator>(); }

void KT_Score::AddScore(std::int32_t Scored) {
    score += Scored;
    if (scoreText) scoreText->text = std::to_string(score);
    // Unset until onStart, so an earlier credit counts without the pulse.
    if (anim) anim->play("Scored");
}
