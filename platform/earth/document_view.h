// The view a globe flies to when it opens a document: straight down over
// the middle of the document's features, from a range that holds them all,
// as a desktop globe does. A document without geometry asks for no view.
#pragma once

#include <optional>

#include "platform/earth/camera_info.h"
#include "platform/earth/features.h"

namespace altimar::earth {

std::optional<CameraState> ViewHolding(const Feature& root);

}  // namespace altimar::earth
