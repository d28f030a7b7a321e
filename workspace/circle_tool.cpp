// The circle tool: a centre and an edge clicked on the globe's view select
// the features within that distance; "Move Circle" searches again with the
// same circle somewhere else; and the flatness test, which lays the drawn
// circle on the terrain beside the circle computed on the sphere and flat.
#include <cmath>

#include "platform/runtime/number_text.h"
#include "platform/shapefile/shape_library.h"
#include "platform/shapefile/spherical_dist.h"
#include "workspace/frm_quarlin.h"
#include "workspace/view_points.h"

namespace altimar::workspace {

using namespace altimar::forms;
using namespace altimar::win;

namespace {}  // namespace

// Draws a circle on the globe's render view with mouse-hook clients and turns it into a feature
// search or a flatness comparison. Command36 (draw) and Command38 (move) both go through
// StartCircleClient, which pushes a hook client and starts Timer5CirclePickup. The clients advance
// SelectionState.CircleState from waiting to centre fixed to complete, or to search again or
// cancelled, and pop themselves when done. The timer polls that state, resets it to waiting and
// runs CircleSearch or FlatnessTest. FlatTestPending decides between the two, and only for a
// freshly drawn circle.
void FrmQuarlin::Command36_Click() {
  // Without the render window no circle can be drawn, so a pending flatness test is dropped too. A
  // later plain circle select then searches instead.
  if (!ReadRenderWindow()) {
    desktop().MessageBoxA(0, "Google Earth's 3D view is not there.", "Altimar", MB_OK);
    m_.FlatTestPending = false;
    return;
  }
  StartCircleClient("CirclePickup");
}

void FrmQuarlin::StartCircleClient(const char* client) {
  // One circle client at a time: starting again starts over.
  const int top = m_.hooks.Top();
  // Only a circle client on top is replaced, so a different client beneath, such as the dock
  // client, stays pushed.
  if (top == host::kHookCirclePickup || top == host::kHookSelectedRectOrCircleMove)
    m_.hooks.HookPop();
  // Waiting means the first left click fixes the centre.
  m_.selection.CircleState = kCircleWaiting;
  m_.hooks.HookPush(client);
  // The timer, not the hook client, runs the slow search once the state says the circle is
  // finished.
  Timer5CirclePickup.SetInterval(300);
  Timer5CirclePickup.SetEnabled(true);
}

// Returns true to swallow the event and false to let the globe have it.
bool FrmQuarlin::CirclePickupClient(WPARAM message, const MSLLHOOKSTRUCT& e) {
  SelectionState& s = m_.selection;
  const auto pixel = RenderPixel(e.pt);
  // Events outside the render view pass through untouched.
  if (!pixel) return false;
  if (message == WM_MOUSEWHEEL) return true;
  // Only the right click itself is swallowed. The timer sees the cancelled state, stops and
  // resets.
  if (EscHeld(desktop()) || message == WM_RBUTTONDOWN) {
    m_.hooks.HookPop();
    s.CircleState = kCircleCancelled;
    return message == WM_RBUTTONDOWN;
  }
  s.CircleEdge = *pixel;
  // While waiting, the centre follows the pointer too, so the rubber circle has zero radius until
  // the first click.
  if (s.CircleState == kCircleWaiting) s.CircleCentre = *pixel;
  m_.drawing.DrawRubberCircle(s.CircleCentre, s.CircleEdge, s.CircleState);
  if (message != WM_LBUTTONDOWN) return false;
  if (s.CircleState == kCircleWaiting) {
    s.CircleState = kCircleCentreFixed;
  } else if (s.CircleState == kCircleCentreFixed) {
    // If the points cannot be written, the state stays centre fixed and the next click retries.
    if (!WriteViewPoints(s.CircleCentre, s.CircleEdge)) return true;
    m_.hooks.HookPop();
    s.HaveCircle = true;
    s.CircleState = kCircleComplete;
  }
  return true;
}

void FrmQuarlin::Command38_Click() {
  SelectionState& s = m_.selection;
  if (!s.HaveCircle) {
    desktop().MessageBoxA(0, "There is no circle to move: draw one with \"Circle Select\" first.",
                          "Altimar", MB_OK);
    return;
  }
  if (!ReadRenderWindow()) return;
  StartCircleClient("selectedRectOrCircleMove");
}

bool FrmQuarlin::CircleMoveClient(WPARAM message, const MSLLHOOKSTRUCT& e) {
  SelectionState& s = m_.selection;
  const auto pixel = RenderPixel(e.pt);
  if (!pixel) return false;
  if (message == WM_MOUSEWHEEL) return true;
  if (EscHeld(desktop()) || message == WM_RBUTTONDOWN) {
    m_.hooks.HookPop();
    s.CircleState = kCircleCancelled;
    return message == WM_RBUTTONDOWN;
  }
  // The offset keeps the old radius and direction. For example, centre (100,100) and edge
  // (130,140) give (30,40), and a click at (200,50) puts the edge at (230,90).
  const POINT offset{s.CircleEdge.x - s.CircleCentre.x, s.CircleEdge.y - s.CircleCentre.y};
  m_.drawing.DrawMovedCircle(s.CircleCentre, s.CircleEdge, s.CircleCentre, *pixel);
  if (message != WM_LBUTTONDOWN) return false;
  const POINT edge{pixel->x + offset.x, pixel->y + offset.y};
  if (!WriteViewPoints(*pixel, edge)) return true;
  m_.hooks.HookPop();
  s.CircleCentre = *pixel;
  s.CircleEdge = edge;
  // Search again makes the timer search, never run the flatness test.
  s.CircleState = kCircleSearchAgain;
  return true;
}

void FrmQuarlin::Timer5CirclePickup_Tick() {
  SelectionState& s = m_.selection;
  if (m_.frmFastSelect.Searching()) return;  // the log is the search's until it ends
  const std::int16_t state = s.CircleState;
  // Cancelled: stop polling, reset the state and drop any pending flatness test.
  if (state == kCircleCancelled) {
    Timer5CirclePickup.SetEnabled(false);
    s.CircleState = kCircleWaiting;
    m_.FlatTestPending = false;
    return;
  }
  // Waiting or centre fixed: keep polling.
  if (state != kCircleComplete && state != kCircleSearchAgain) return;
  Timer5CirclePickup.SetEnabled(false);
  s.CircleState = kCircleWaiting;
  // A moved circle is always searched, even with a flatness test pending.
  const bool flat = state == kCircleComplete && m_.FlatTestPending;
  if (flat) m_.FlatTestPending = false;
  // Failures are reported here, so nothing escapes the timer tick.
  try {
    if (flat)
      FlatnessTest();
    else
      CircleSearch();
  } catch (const automation::AutomationError& e) {
    ReportGlobeFailure(e);
  } catch (const std::runtime_error& e) {
    desktop().MessageBoxA(0, e.what(), "Altimar", MB_OK);
  }
}

void FrmQuarlin::CircleSearch() {
  // Either screen point missing the terrain throws, and the timer reports it.
  double clon = 0, clat = 0;
  if (!TerrainPoint(GEMouseX, GEMouseY, clon, clat) ||
      !TerrainPoint(GEMouseX2, GEMouseY2, EdgeLon, EdgeLat))
    throw automation::AutomationError("no terrain point under the circle");
  PickLon = clon;
  PickLat = clat;
  // The radius is the distance on the sphere between the terrain centre and edge.
  const double radius = shapefile::SphericalDist(clon, clat, EdgeLon, EdgeLat);
  const std::string outline = CircleOutline(clon, clat, radius, 30, false);
  std::string fids;
  m_.shapes.SetSelectionStyle(MultipleSelectionStyle(m_.style));
  CurrentFID = m_.shapes.SW_MultiSearchFeatureByCircle(clon, clat, EdgeLon, EdgeLat, fids, outline,
                                                       m_.documents.SelectedPath().string());
  ShowMultipleResult(CurrentFID, fids, true);
}

void FrmQuarlin::FlatnessTest() {
  SelectionState& s = m_.selection;
  if (!ReadRenderWindow()) return;
  double clon = 0, clat = 0;
  if (!TerrainPoint(GEMouseX, GEMouseY, clon, clat) ||
      !TerrainPoint(GEMouseX2, GEMouseY2, EdgeLon, EdgeLat))
    throw automation::AutomationError("no terrain point under the circle");
  PickLon = clon;
  PickLat = clat;
  const double radius = shapefile::SphericalDist(clon, clat, EdgeLon, EdgeLat);
  // The on-screen radius in pixels between the drawn centre and edge.
  const double r = std::hypot(s.CircleEdge.y - s.CircleCentre.y, s.CircleEdge.x - s.CircleCentre.x);
  const RECT& view = m_.ge.GERenderRect;
  const double w = view.width(), h = view.height();
  // The circle as drawn on the screen, point by point on the terrain: all
  // 31 points inside the view, or no document.
  std::string t3, first;
  // Steps of 12 degrees give 31 passes: 30 distinct points, then the closing pass at 360.
  for (int a = 0; a <= 360; a += 12) {
    const double rad = a * 3.14159265359 / 180;
    const double px = s.CircleCentre.x + r * std::cos(rad),
                 py = s.CircleCentre.y + r * std::sin(rad);
    // Any point outside the view returns without showing anything, including at 360, which repeats
    // the 0 point.
    if (px <= 0 || py <= 0 || px > w || py > h) return;
    if (a == 360) {
      t3 += ' ' + first;  // the ring closes on its first point exactly
      break;
    }
    // Pixels map to -1..1 with y flipped. With w = 800, px = 600 gives 0.5; py = 0 gives 1.
    const auto p = objGE->GetPointOnTerrainFromScreenCoords(2 * px / w - 1, 1 - 2 * py / h);
    const std::string tuple = runtime::General15(p->get_Longitude()) + "," +
                              runtime::General15(p->get_Latitude()) + ",.5";
    if (a == 0) first = tuple;
    t3 += (a == 0 ? "" : " ") + tuple;
  }
  const std::string t1 = CircleOutline(clon, clat, radius, 30, false);
  // t1 and t2 are the same circle, differing only in the last flag. t3 is the circle as drawn.
  const std::string t2 = CircleOutline(clon, clat, radius, 30, true);
  m_.documents.ShowComparison(t1, t2, t3);
  // Tells Form_Unload that there are documents to clear.
  SelectionShown = true;
}

}  // namespace altimar::workspace
