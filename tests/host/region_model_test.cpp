/*
 * Flies the globe's camera down onto RegionModel's box. ShowRegionModel refuses while the globe is
 * starting up and, once it has started, loads the KML, whose network link brings a document into
 * the temporary places. Once the flight has ended, the camera is centred on RegionBox, the view is
 * as wide as TargetWidth to within two steps, and FineSteps stays below 5000.
 */
#include "host/region_model.h"

#include <gtest/gtest.h>

#include "platform/earth/globe.h"
#include "platform/earth/procedural_terrain.h"

namespace altimar::testing {
namespace {

using host::RegionModel;

TEST(RegionModel, FliesDownUntilTheViewSpansTheRegion) {
  win::Desktop d(win::Clock::Kind::Virtual);
  auto globe = earth::Globe::Start(d, std::make_shared<earth::ProceduralTerrain>());
  RegionModel model(d);
  const std::string kml = std::string(ALTIMAR_ASSETS) + "/region_model.kml";
  // Refused before kStartUpMs has passed, without sending the globe any open request.
  EXPECT_FALSE(model.ShowRegionModel(kml)) << "the globe is still starting";
  EXPECT_TRUE(globe->openRequests().empty());

  d.Sleep(earth::Globe::kStartUpMs);
  ASSERT_TRUE(model.ShowRegionModel(kml));
  // The network link brought its document in.
  auto link = globe->GetTemporaryPlaces()->GetChildren()->Item(1);
  auto linked = link->GetChildren();
  ASSERT_EQ(linked->get_Count(), 1);
  EXPECT_EQ(linked->Item(1)->get_Name(), "Region model area");

  d.Sleep(60000);  // let the last flight end
  const auto cam = globe->camera();
  EXPECT_NEAR(cam.focusLatitude, (RegionModel::RegionBox.south + RegionModel::RegionBox.north) / 2,
              1e-9);
  EXPECT_NEAR(cam.focusLongitude, (RegionModel::RegionBox.west + RegionModel::RegionBox.east) / 2,
              1e-9);
  auto e = globe->get_ViewExtents();
  const double width = e->get_East() - e->get_West();
  // Degrees of view width per metre of camera range, which gives the width that one metre step of
  // the flight changes.
  const double perMetre = width / cam.range;
  EXPECT_LE(std::abs(width - RegionModel::TargetWidth), 2 * perMetre)
      << "within a step of the target";
  EXPECT_LT(model.FineSteps, 5000);
}

}  // namespace
}  // namespace altimar::testing
