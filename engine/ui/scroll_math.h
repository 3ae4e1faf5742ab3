#pragma once
// The springs and friction of scrolling, as plain functions of a fixed time step.

namespace bv::ui {

// Critically damped spring towards `target` reaching it in about `smoothTime` seconds
// (the usual game "smooth damp"); `velocity` carries over between calls. Never
// overshoots: landing past the target stops on it.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// How far content dragged `overStretch` past its edge is shown: it gives way less and
// less the further it is pulled, never more than one view size.
float rubberDelta(float overStretch, float viewSize);

}  // namespace bv::ui
