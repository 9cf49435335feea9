#pragma once
// uGUITools and CommonOnScreenControl: marks a scene may carry on its interface objects. They
// hold nothing and do nothing.

#include "engine/core/component.h"

namespace game::frontend {

class uGUITools : public engine::Component {};

class CommonOnScreenControl : public engine::Component {};

}  // namespace game::frontend
