#include "platform/earth/document_view.h"

#include <algorithm>
#include <cmath>

namespace altimar::earth {
namespace {

// Above this many points only each ring's first point is looked at: a big
// document (a contour run's) is framed as well, at a fraction of the cost.
constexpr std::size_t kAllPointsUpTo = 2'000'000;

struct Bounds {
  double west = 180, south = 90, east = -180, north = -90;
  void Add(const GeoPoint& p) {
    west = std::min(west, p.lon);
    east = std::max(east, p.lon);
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
  }
  bool empty() const { return west > east; }
};

}  // namespace

CameraState ViewOf(const PlaceDocument::View& v) {
  CameraState view;
  view.tilt = std::clamp(v.tilt, 0.0, 90.0);
  view.azimuth = v.heading;
  if (!v.camera) {
    view.focusLongitude = v.longitude;
    view.focusLatitude = v.latitude;
    view.focusAltitude = v.altitude;
    view.range = std::max(v.range, 1.0);
  } else {
    // A camera is the eye: the point it sees lies ahead of it along its
    // heading, on the ground, and the range is the way there. An eye that
    // looks at the horizon is taken as looking from above ahead of it.
    const double eye = std::max(v.altitude, 1.0);
    const double tilt = std::min(view.tilt, 80.0) * M_PI / 180;
    const double ahead = eye * std::tan(tilt);  // metres along the ground
    const double heading = v.heading * M_PI / 180;
    const double cosLat = std::max(std::cos(v.latitude * M_PI / 180), 1e-6);
    view.focusLatitude = v.latitude + ahead * std::cos(heading) / 111320.0;
    view.focusLongitude = v.longitude + ahead * std::sin(heading) / (111320.0 * cosLat);
    view.range = eye / std::cos(tilt);
  }
  view.focusLatitude = std::clamp(view.focusLatitude, -89.0, 89.0);
  view.focusLongitude = std::remainder(view.focusLongitude, 360.0);
  view.range = std::min(view.range, 1.0e8);
  return view;
}

std::optional<CameraState> ViewHolding(const Feature& root) {
  const auto& document = root.document();
  if (!document) return std::nullopt;
  if (document->view) return ViewOf(*document->view);
  std::size_t points = 0;
  for (const auto& piece : document->pieces) points += piece->pointCount();
  const bool everyPoint = points <= kAllPointsUpTo;
  Bounds b;
  for (const auto& piece : document->pieces) {
    for (std::size_t g = 0; g < piece->size(); ++g) {
      const PointRange ring = (*piece)[g].coords();
      if (ring.empty()) continue;
      if (everyPoint)
        ring.ForEach([&](const GeoPoint& p) { b.Add(p); });
      else
        b.Add(ring[0]);
    }
  }
  if (b.empty()) return std::nullopt;
  CameraState view;
  view.focusLatitude = std::clamp((b.south + b.north) / 2, -89.0, 89.0);
  view.focusLongitude = (b.west + b.east) / 2;
  const double cosLat = std::cos(view.focusLatitude * M_PI / 180);
  const double metres =
      std::max({(b.north - b.south) * 111320.0, (b.east - b.west) * 111320.0 * cosLat, 1000.0});
  view.range = std::min(metres * 1.6, 2.0e7);
  view.tilt = 0;
  view.azimuth = 0;
  return view;
}

}  // namespace altimar::earth
