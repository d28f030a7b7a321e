/*
 * Copies the globe's 3D view from the screen into picBmp and writes it as Altimar.bmp in the
 * program folder. The render window's handle is read from the globe and handed back through
 * renderHwnd. After a short wait for the menu to close, the window rectangle is clipped to the
 * desktop and the pixels go screen, then memory bitmap, then picture box. The picture box's canvas
 * is then saved. The Release guard gives the screen DC back on every return, including the early
 * one.
 */
#include "host/view_capture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/win/gdi.h"

namespace altimar::host {

using namespace altimar::win;

std::string CaptureView(Desktop& d, automation::IApplicationGE& ge, forms::PictureBox& picBmp,
                        const std::string& programDir, HWND& renderHwnd) {
  Gdi& gdi = d.gdi();
  const HDC screen = gdi.GetDC(d.GetDesktopWindow());
  gdi.SetROP2(screen, R2_NOTXORPEN);
  struct Release {
    Gdi& gdi;
    HWND desktop;
    HDC dc;
    ~Release() { gdi.ReleaseDC(desktop, dc); }
  } release{gdi, d.GetDesktopWindow(), screen};

  renderHwnd = ge.GetRenderHwnd();
  d.Sleep(100);  // the menu closes and the globe repaints
  RECT r;
  // When the view's window rectangle cannot be read, the capture returns an empty string and
  // writes no file.
  if (!d.GetWindowRect(renderHwnd, &r)) return {};
  // Clipping to the desktop keeps the copy on screen pixels: a maximised view at left -8 starts at
  // 0.
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, d.width());
  r.bottom = std::min<LONG>(r.bottom, d.height());
  // A view wholly off the desktop clips to a negative size, which becomes 0.
  const int w = std::max<LONG>(0, r.width()), h = std::max<LONG>(0, r.height());
  picBmp.Move(0, 0, forms::ToTwips(w), forms::ToTwips(h));

  const HDC memory = gdi.CreateCompatibleDC(screen);
  const HBITMAP bitmap = gdi.CreateCompatibleBitmap(screen, w, h);
  const HGDIOBJ old = gdi.SelectObject(memory, bitmap);
  gdi.BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  const HDC picture = picBmp.hDC();
  gdi.BitBlt(picture, 0, 0, w, h, memory, 0, 0, SRCCOPY);
  gdi.ReleaseDC(picBmp.hwnd(), picture);
  gdi.SelectObject(memory, old);
  gdi.DeleteObject(bitmap);
  gdi.DeleteDC(memory);
  picBmp.Refresh();

  // Written beside the old file, then moved over it: a failed write keeps it.
  const std::filesystem::path path = std::filesystem::path(programDir) / "Altimar.bmp";
  return WriteBmp(path.string(), picBmp.Canvas());
}

}  // namespace altimar::host
