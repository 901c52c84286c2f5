// The mouse on the picture: a drag turns the view about the focal point, the wheel moves the eye
// toward or away from it, a click makes the object whose wireframe passes nearest current.
#pragma once

#include "platform/console.h"
#include "shell/commands.h"

namespace sw::shell {

// Degrees the view turns per window pixel dragged: a 10-pixel drag turns as far as one press of
// a 5-degree view-rotation key.
inline constexpr float DRAG_DEGREES_PER_PIXEL = 0.5f;
// Each wheel step moves the eye this part of its distance from the focal point.
inline constexpr float WHEEL_STEP = 0.1f;
// ... and never nearer to it than this.
inline constexpr float WHEEL_NEAREST = 0.1f;

// Runs a Drag, DragEnd, Wheel or Click event. A drag is one undo step from the press to the
// release; a wheel event is one step; a click changes only the current object, as Tab does.
CommandResult pointer_command(App& app, const platform::InputEvent& event);

// Ends a drag that is under way (as if released where it is): before any other input.
void finish_drag(App& app);

// The object whose wireframe passes nearest the screen pixel (x, y), every object counted
// whether it is shown or not; null when no object draws a pixel.
objects::SceneObject* object_nearest(App& app, int x, int y);

} // namespace sw::shell
