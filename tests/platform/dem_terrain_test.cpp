/*
 * Checks that DemTerrain reads heights from GDAL rasters exactly as GDAL does at cell centres,
 * interpolates between centres and gives no height outside the grid. The Luxembourg test file is
 * compared cell by cell with a direct GDAL read. Files that cannot be used must raise DemError
 * with a reason. A projected GeoTIFF written here must be reachable by lon/lat, both at full size
 * and decimated. Each temporary file is removed by the test that makes it.
 */
#include "platform/earth/dem_terrain.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;
using earth::DemError;
using earth::DemTerrain;

const std::string kLuxembourg = std::string(ALTIMAR_TESTDATA) + "/dem/luxembourg_elev.tif";

// Every file the tests make gets this one prefix in the system temp folder, so the name alone
// picks the file and two tests must not share a name.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("altimar_dem_" + name);
}

// Cell values read with GDAL itself, to compare with.
std::vector<float> ReadBand(const std::string& path, int& w, int& h) {
  // Drivers must be registered before Open. path must name a readable raster, since ds is used
  // without a check. The size comes back through w and h.
  GDALAllRegister();
  auto* ds = GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
  w = ds->GetRasterXSize();
  h = ds->GetRasterYSize();
  std::vector<float> v(static_cast<std::size_t>(w * h));
  EXPECT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, v.data(), w, h, GDT_Float32, 0, 0,
                                           nullptr),
            CE_None);
  GDALClose(ds);
  return v;
}

TEST(DemTerrain, ReadsTheLuxembourgGridAtItsCellCentres) {
  auto dem = DemTerrain::Open(kLuxembourg);
  // CellCentres spans the first to the last cell centre, not the outer edges: west is the file's
  // edge plus half a cell, and east - west covers cols - 1 = 94 cells, not 95.
  const auto c = dem->CellCentres();
  EXPECT_EQ(c.cols, 95);
  EXPECT_EQ(c.rows, 90);
  const double cell = 1.0 / 120;  // 30 seconds
  EXPECT_NEAR(c.west, 5.7417 + cell / 2, 1e-3);
  EXPECT_NEAR(c.north, 50.1917 - cell / 2, 1e-3);
  EXPECT_NEAR(c.east - c.west, 94 * cell, 1e-9);
  EXPECT_NEAR(c.north - c.south, 89 * cell, 1e-9);

  int w = 0, h = 0;
  const auto cells = ReadBand(kLuxembourg, w, h);
  int nodata = 0;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const float v = cells[static_cast<std::size_t>(row * w + col)];
      // Each query steps from west by (east - west) / (cols - 1), so every col lands exactly on a
      // centre (col 94 gives c.east), where HeightAt must return the stored cell to 1e-6 with
      // nothing mixed in from neighbours.
      const auto got = dem->HeightAt(c.west + col * (c.east - c.west) / (c.cols - 1),
                                     c.north - row * (c.north - c.south) / (c.rows - 1));
      // Cells holding -32768 are taken as no-data here and must give no height rather than that
      // number.
      if (v == -32768.0f) {
        EXPECT_FALSE(got.has_value()) << col << "," << row;
        ++nodata;
      } else {
        ASSERT_TRUE(got.has_value()) << col << "," << row;
        EXPECT_NEAR(*got, v, 1e-6) << col << "," << row;
      }
    }
  }
  // Without this the loop could pass without ever reaching the no-data branch.
  EXPECT_GT(nodata, 0) << "the file has nodata cells";
}

TEST(DemTerrain, InterpolatesBetweenCentresAndHasNoDataOutside) {
  auto dem = DemTerrain::Open(kLuxembourg);
  const auto c = dem->CellCentres();
  EXPECT_FALSE(dem->HeightAt(c.west - 0.1, c.south + 0.1));
  EXPECT_FALSE(dem->HeightAt(c.east + 0.1, c.south + 0.1));
  EXPECT_FALSE(dem->HeightAt(6.0, 60.0));
  // Halfway between two valid centres: their mean.
  const double cell = 1.0 / 120;
  // Row 45 from the north and columns 40 and 41 lie on centres; the point 40.5 cells east is on
  // the same row, so only those two neighbours weigh, half each.
  const double lat = c.north - 45 * cell;
  auto a = dem->HeightAt(c.west + 40 * cell, lat), b = dem->HeightAt(c.west + 41 * cell, lat);
  auto mid = dem->HeightAt(c.west + 40.5 * cell, lat);
  ASSERT_TRUE(a && b && mid);
  EXPECT_NEAR(*mid, (*a + *b) / 2, 1e-6);
}

// A file that is no raster, a raster without a geotransform, and an ASCII
// grid in metres that names no coordinate system (one in degrees is read as
// lon/lat: see the hostile tests) are each refused with a reason.
TEST(DemTerrain, FilesThatCannotBeUsedGiveAClearError) {
  GDALAllRegister();
  std::ofstream(TempFile("not_a_raster.tif")) << "this is not a raster";
  GDALClose(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(TempFile("bare.tif").c_str(),
                                                                     4, 4, 1, GDT_Int16, nullptr));
  std::ofstream(TempFile("grid.asc"))
      << "ncols 2\nnrows 2\nxllcorner 600000\nyllcorner 5200000\ncellsize 100\n1 2\n3 4\n";
  // The empty words for grid.asc match any message, so for it only the refusal itself is checked.
  for (const auto& [file, words] :
       std::vector<std::pair<fs::path, std::string>>{{TempFile("not_a_raster.tif"), "cannot open"},
                                                     {"/nonexistent/dem.tif", "cannot open"},
                                                     {TempFile("bare.tif"), "no georeferencing"},
                                                     {TempFile("grid.asc"), ""}}) {
    try {
      DemTerrain::Open(file.string());
      ADD_FAILURE() << file << " was opened";
    } catch (const DemError& e) {
      EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
    fs::remove(file);
  }
}

TEST(DemTerrain, ProjectedRastersAreReachedFromLonLat) {
  GDALAllRegister();
  const fs::path utm = TempFile("utm.tif");
  auto* drv = GetGDALDriverManager()->GetDriverByName("GTiff");
  auto* ds = drv->Create(utm.string().c_str(), 100, 100, 1, GDT_Float32, nullptr);
  // North-up grid with its top-left corner at 600000, 5250000 and 100 m cells; each cell holds its
  // column number, so the expected height equals the column.
  double gt[6] = {600000, 100, 0, 5250000, 0, -100};
  ds->SetGeoTransform(gt);
  OGRSpatialReference srs;
  srs.importFromEPSG(32632);
  ds->SetSpatialRef(&srs);
  std::vector<float> v(100 * 100);
  for (int r = 0; r < 100; ++r)
    for (int col = 0; col < 100; ++col)
      v[static_cast<std::size_t>(r * 100 + col)] = static_cast<float>(col);
  ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 100, 100, v.data(), 100, 100,
                                           GDT_Float32, 0, 0, nullptr),
            CE_None);
  GDALClose(ds);

  // The centre of column 50, row 50, in lon/lat.
  OGRSpatialReference wgs;
  wgs.SetWellKnownGeogCS("WGS84");
  // Both systems are set to traditional GIS order, so Transform takes and gives x as easting or
  // longitude and y as northing or latitude, matching HeightAt(lon, lat); otherwise the WGS84 side
  // would come out latitude first.
  wgs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&srs, &wgs));
  // Column 50's centre is 50.5 cells from the west edge: 600000 + 5050 = 605050, and 5250000 -
  // 5050 = 5244950; after Transform, x and y hold lon and lat.
  double x = 600000 + 50.5 * 100, y = 5250000 - 50.5 * 100;
  ASSERT_TRUE(t->Transform(1, &x, &y));
  auto dem = DemTerrain::Open(utm.string());
  auto h = dem->HeightAt(x, y);
  ASSERT_TRUE(h);
  EXPECT_NEAR(*h, 50, 1e-3);

  // The buffer is 10 cells wide, so each kept cell stands for about 10 source columns; the
  // tolerance of 10 allows the nearest kept value to differ from 50 by that span.
  auto small = DemTerrain::Open(utm.string(), 10);  // read decimated
  EXPECT_EQ(small->width(), 10);
  ASSERT_TRUE(small->HeightAt(x, y));
  EXPECT_NEAR(*small->HeightAt(x, y), 50, 10);
  fs::remove(utm);
}

}  // namespace
}  // namespace altimar::testing
