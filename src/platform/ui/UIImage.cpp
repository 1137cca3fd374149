/*
 * Holds the fill within 0..1, so that painters can read it as a fraction.
 */
#include "platform/ui/UIImage.h"

#include "platform/math/Mathf.h"

namespace fps {

void UIImage::setFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

}  // namespace fps
