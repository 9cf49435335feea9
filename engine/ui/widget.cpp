/*
 * Looks the rectangle up again on each call, without caching it.
 */
#include "engine/ui/widget.h"

#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Widget::rectTransform() const {
    return getComponent<RectTransform>();
}

}  // namespace engine::ui
