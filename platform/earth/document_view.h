// The view a globe flies to when it opens a document, as a desktop globe
// does: the document's first LookAt or Camera, or else straight down over
// the middle of its features, from a range that holds them all. A document
// with neither asks for no view.
#pragma once

#include <optional>

#include "platform/earth/camera_info.h"
#include "platform/earth/features.h"

namespace altimar::earth {

std::optional<CameraState> ViewHolding(const Feature& root);
// The camera state a LookAt or Camera element asks for.
CameraState ViewOf(const PlaceDocument::View& v);

}  // namespace altimar::earth
