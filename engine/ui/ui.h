#pragma once
// The interface: canvases, rectangles and widgets, and the system that lays them out and
// hands them pointers. Drawing lives elsewhere; everything here runs headless.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/colour.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/touch_pad.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
