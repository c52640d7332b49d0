#pragma once

namespace kn {

// How a force or torque given to a rigid body acts.
//   Force           N (N·m): over the next step, through the body's mass (inertia): Δv = F·h/m
//   Impulse         N·s (N·m·s): at once, through the mass (inertia):              Δv = J/m
//   Acceleration    m/s² (rad/s²): over the next step, whatever the mass:           Δv = a·h
//   VelocityChange  m/s (rad/s): at once, whatever the mass:                       Δv = Δv
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

}  // namespace kn
