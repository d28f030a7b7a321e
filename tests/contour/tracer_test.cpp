/*
 * Tests TraceContours, which turns a height grid, its x and y axes and a list of levels into KML
 * placemark and label text, a segment count and progress-bar values. Grid stores heights row by
 * row, as the contour module does. It can also copy itself column by column into a ReferenceGrid,
 * so the same data can be run through the plain reference tracer and compared. Trace covers the
 * whole grid and passes the bar, desktop, scripted random source, retrace flag and thread count
 * through a TraceEnv. The random draws decide which segments get labels.
 */
#include "contour/tracer.h"

#include <gtest/gtest.h>

#include <random>

#include "contour/test_support.h"
#include "reference_conrec.h"

namespace altimar::testing {
namespace {

using contour::HeightGridView;
using contour::TraceContours;
using contour::TraceEnv;

// A grid held the way the contour module holds it: d[j * stride + i].
struct Grid {
  int cols, rows;
  std::vector<double> x, y, d;
  // d is sized cols * rows; x and y hold one coordinate per column and per row.
  Grid(int c, int r) : cols(c), rows(r), x(c), y(r), d(static_cast<std::size_t>(c * r)) {}
  double& at(int i, int j) { return d[static_cast<std::size_t>(j * cols + i)]; }
  HeightGridView view() const { return {d.data(), static_cast<std::size_t>(cols)}; }
  ReferenceGrid Reference(const std::vector<double>& z) const {
    ReferenceGrid g{x, y, {}, z};
    // The reference wants d[i][j] with the column first, so every value is copied across rather
    // than shared.
    g.d.assign(static_cast<std::size_t>(cols), std::vector<double>(static_cast<std::size_t>(rows)));
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j)
        g.d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
            d[static_cast<std::size_t>(j * cols + i)];
    return g;
  }
};

class TracerTest : public ::testing::Test {
 protected:
  contour::TraceResult Trace(const Grid& g, const std::vector<double>& z, int threads = 1,
                             bool retrace = true) {
    TraceEnv env{bar, desktop, random, retrace, threads};
    // The index ranges 0 to cols - 1 and 0 to rows - 1 cover every cell.
    return TraceContours(g.x.data(), g.y.data(), g.view(), static_cast<int>(z.size()), z.data(), 0,
                         g.cols - 1, 0, g.rows - 1, env);
  }
  win::Desktop desktop{win::Clock::Kind::Virtual};
  ScriptedRandom random{EveryThird};
  RecordingBar bar;
};

// Corners are given anticlockwise from the south-west: (0,0), (1,0), (1,1), (0,1).
Grid OneCell(double sw, double se, double ne, double nw) {
  Grid g(2, 2);
  g.x = {0, 1};
  g.y = {0, 1};
  g.at(0, 0) = sw;
  g.at(1, 0) = se;
  g.at(1, 1) = ne;
  g.at(0, 1) = nw;
  return g;
}

TEST_F(TracerTest, OneCellGivesTheTwoCentreSegmentsOfTheWorkedExample) {
  // A draw of 0.5 for every segment keeps labels out of the result.
  random = ScriptedRandom([](std::uint64_t) { return 0.5f; });
  auto r = Trace(OneCell(0, 0, 10, 10), {5});
  // Level 5 cuts both vertical edges halfway, at y 0.5. The two segments run from the cell centre
  // 0.5,0.5 to each edge, with the level as the altitude of the end point.
  EXPECT_EQ(r.placemarks,
            "<Placemark><styleUrl>#Contour0</styleUrl><MultiGeometry>"
            "<LineString><coordinates>0.5,0.5 1,0.5,5</coordinates></LineString>"
            "<LineString><coordinates>0.5,0.5 0,0.5,5</coordinates></LineString>"
            "</MultiGeometry></Placemark>\r\n");
  EXPECT_EQ(r.labels, "");
  EXPECT_EQ(r.stats.segments, 2u);
}

TEST_F(TracerTest, LabelsSitOnTheSecondPointWithTheFlooredLevelAsName) {
  // Only draw number 1 differs, 0.0199 against 0.02 for the other, so exactly one of the two
  // segments is labelled.
  random = ScriptedRandom([](std::uint64_t n) { return n == 1 ? 0.0199f : 0.02f; });
  auto r = Trace(OneCell(0.5, 0.5, 10.5, 10.5), {5.5});
  // The label sits on the second point of the second segment, 0,0.5, and its name 5 is 5.5
  // floored.
  EXPECT_EQ(r.labels,
            "<Placemark><name>5</name><styleUrl>#Contours</styleUrl>"
            "<Point><coordinates>0,0.5</coordinates></Point></Placemark>");
  EXPECT_EQ(random.drawn(), 2u) << "one draw per segment";
}

// A level at the highest corner crosses nothing, one at the lowest does; a
// flat cell, levels beyond every height, a single row and no levels at all
// give nothing.
TEST_F(TracerTest, CellsThatNoLevelCrossesGiveNothing) {
  EXPECT_EQ(Trace(OneCell(0, 0, 10, 10), {10}).placemarks, "");
  auto low = Trace(OneCell(0, 0, 10, 10), {0});
  // A level equal to the two low corners gives a segment along the bottom edge.
  EXPECT_NE(low.placemarks.find("<coordinates>1,0 0,0,0</coordinates>"), std::string::npos)
      << low.placemarks;
  EXPECT_EQ(Trace(OneCell(7, 7, 7, 7), {7}).placemarks, "");
  EXPECT_EQ(Trace(OneCell(0, 0, 10, 10), {20, 30}).placemarks, "");
  EXPECT_EQ(Trace(OneCell(0, 0, 10, 10), {}).placemarks, "");
  Grid row(5, 1);
  row.x = {0, 1, 2, 3, 4};
  row.y = {0};
  row.d = {1, 5, 9, 5, 1};
  auto r = Trace(row, {3});
  // A single row has no cells, so even a level the row crosses draws nothing.
  EXPECT_EQ(r.placemarks, "");
  EXPECT_EQ(r.labels, "");
}

// Grids and level sets of every kind, traced by the real tracer and by the
// plain reference: texts, labels and the progress values must agree. The
// large grids are planned in several bands and traced on worker threads.
TEST_F(TracerTest, AgreesWithThePlainReferenceTracer) {
  // A fixed seed makes the heights and shuffles the same on every run.
  std::mt19937 gen(7);
  struct Case {
    int cols, rows;
    bool integerHeights;
    bool unsortedLevels;
    int threads;
  };
  const Case cases[] = {{2, 2, true, false, 1},   {7, 3, true, false, 1},
                        {25, 31, true, true, 1},  {40, 40, false, false, 2},
                        {33, 17, false, true, 2}, {220, 200, false, false, 2},
                        {230, 210, true, true, 3}};
  for (const Case& c : cases) {
    Grid g(c.cols, c.rows);
    for (int i = 0; i < c.cols; ++i) g.x[static_cast<std::size_t>(i)] = 10.0 + 0.013 * i;
    for (int j = 0; j < c.rows; ++j) g.y[static_cast<std::size_t>(j)] = 46.5 + 0.0091 * j;
    std::uniform_real_distribution<double> h(0, 100);
    for (int j = 0; j < c.rows; ++j)
      for (int i = 0; i < c.cols; ++i) {
        // Smooth waves plus up to 30 m of noise. h is drawn twice per node: once for the noise and
        // once for the hole test.
        double v = 40 * std::sin(i * 0.21) + 35 * std::cos(j * 0.17) + 0.3 * h(gen);
        if (c.integerHeights) v = std::round(v / 5) * 5;  // many corners equal to levels
        // About 2 in 100 nodes become no-data holes.
        if (h(gen) < 2) v = 1e38;                         // no-data holes
        g.at(i, j) = v;
      }
    std::vector<double> z;
    // 31 levels, the multiples of 5 from -70 to 80.
    for (double v = -70; v <= 80; v += 5) z.push_back(v);
    if (c.unsortedLevels) {
      // The first and last levels stay in place, and the shuffled z[5] is repeated at position 3.
      std::shuffle(z.begin() + 1, z.end() - 1, gen);
      z.insert(z.begin() + 3, z[5]);  // a duplicate
    }
    SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows << " threads " << c.threads);

    // Both random sources start from the same script and the bar is reset, so draws and progress
    // compare one to one.
    random = ScriptedRandom(EveryThird);
    bar = RecordingBar();
    auto r = Trace(g, z, c.threads);
    ScriptedRandom refRandom(EveryThird);
    auto ref = ReferenceTrace(
        g.Reference(z), [&] { return refRandom.NextSingle(); }, 0, 1.0);
    EXPECT_EQ(r.placemarks, ref.placemarks);
    EXPECT_EQ(r.labels, ref.labels);
    EXPECT_EQ(random.drawn(), refRandom.drawn());
    // One draw per segment, so the segment count equals the number of draws.
    EXPECT_EQ(r.stats.segments, random.drawn());
    std::vector<double> expected(ref.progress.begin(), ref.progress.end());
    EXPECT_EQ(bar.values, expected);
  }
}

TEST_F(TracerTest, ReTraceOwnsTheWholeBarAndHidesItAfter) {
  bar.SetValue(37);
  bar.values.clear();
  Grid g = OneCell(0, 0, 10, 10);
  Trace(g, {5}, 1, true);
  // A retrace shows the bar, hides it at the end and sets its maximum to 100.
  EXPECT_EQ(bar.visibility, (std::vector<bool>{true, false}));
  EXPECT_EQ(bar.Max(), 100);
  // The earlier 37 plays no part: the only value set is 50.
  EXPECT_EQ(bar.values, (std::vector<double>{50}));
}

TEST_F(TracerTest, ProgressAfterSamplingContinuesFromTheBarAndStaysWithinIt) {
  // Fly-over sampling leaves the bar at up to 96; half of the bar is added.
  bar.SetMin(1);
  bar.SetMax(100);
  bar.SetValue(96);
  bar.values.clear();
  Grid g(2, 5);
  g.x = {0, 1};
  g.y = {0, 1, 2, 3, 4};
  // Every row has one height, so level 15 crosses only the cell row between 10 and 20.
  for (int j = 0; j < 5; ++j) g.at(0, j) = g.at(1, j) = j * 10.0;
  Trace(g, {15}, 1, false);
  // Four values, one for each of the four rows of cells.
  ASSERT_EQ(bar.values.size(), 4u);
  for (double v : bar.values) EXPECT_LE(v, 100);
  EXPECT_EQ(bar.values.front(), 100) << "96 + 10 is held at the bar's maximum";
  EXPECT_TRUE(bar.visibility.empty()) << "a run after sampling leaves the bar's visibility alone";
}

}  // namespace
}  // namespace altimar::testing
