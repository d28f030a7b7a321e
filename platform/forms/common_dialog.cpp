/*
 * Runs a modal Open or Color dialog drawn on the desktop's own surfaces. Run creates a window
 * whose procedure handles keys, wheel and clicks. For the open dialog, a FileChooser holds the
 * folder listing, the selection and the typed name; the listing is filtered by the patterns that
 * Patterns takes from Filter and FilterIndex, tested with Matches. The colour dialog offers a
 * fixed 48-swatch palette. Every change repaints the whole dialog, and a choice sets FileName or
 * Color and destroys the window, which ends RunModalLoop. ShowOpen and ShowColor pass the result
 * through Finish, which throws on cancel when CancelError is set.
 */
#include "platform/forms/common_dialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "platform/forms/paint.h"

namespace altimar::forms {

using namespace altimar::win;
namespace fs = std::filesystem;

namespace {
// Height in pixels of one list row, shared by the list painting, the click hit test and the paging
// step.
constexpr int kRow = 18;
constexpr int kWidth = 420, kHeight = 360;

// "#RRGGBB" or a Win32 colour number.
bool ParseColour(const std::string& text, COLORREF& out) {
  // The '#' form needs exactly six digits after it. Anything else falls through to the decimal
  // reading, which then fails at a '#'.
  if (!text.empty() && text[0] == '#' && text.size() == 7) {
    unsigned v = 0;
    auto r = std::from_chars(text.data() + 1, text.data() + 7, v, 16);
    // Partial parses are rejected, so "#12G456" stops at G and fails.
    if (r.ec != std::errc() || r.ptr != text.data() + 7) return false;
    // The digits read as RRGGBB, but RGB puts red in the low byte, so the bytes are taken apart
    // instead of copied: "#FF0000" gives red 255.
    out = RGB(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF),
              static_cast<int>(v & 0xFF));
    return true;
  }
  unsigned long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // A decimal number is taken as it stands, already in COLORREF byte order. Values above 0xFFFFFF,
  // signs and trailing text fail.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v > 0xFFFFFF) return false;
  out = static_cast<COLORREF>(v);
  return true;
}

const COLORREF kPalette[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255)};
}  // namespace

// Filter alternates descriptions and pattern lists, separated by '|'. "Maps|*.map;*.xml|All|*"
// splits into four parts, FilterIndex 1 picks part 1, and that part splits at ';' into "*.map" and
// "*.xml". A FilterIndex below 1 counts as 1, and an index past the parts, or an empty Filter,
// gives {"*"}.
std::vector<std::string> CommonDialog::Patterns() const {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const auto bar = Filter.find('|', from);
    parts.push_back(Filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  const std::size_t at = static_cast<std::size_t>(std::max(FilterIndex, 1) - 1) * 2 + 1;
  std::vector<std::string> patterns;
  if (at >= parts.size()) return {"*"};
  std::size_t p = 0;
  const std::string& list = parts[at];
  for (;;) {
    const auto semi = list.find(';', p);
    patterns.push_back(list.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
    if (semi == std::string::npos) break;
    p = semi + 1;
  }
  return patterns;
}

// A greedy match with one backtrack point. On a mismatch after a '*', the star takes one more name
// character and matching resumes after it. "a.b.map" against "*.map" tries the star as "", "a" and
// "a." before "a.b" lets ".map" match.
bool CommonDialog::Matches(const std::string& name, const std::string& pattern) {
  // '*' and '?', case-insensitive as the platform's file names are.
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool CommonDialog::Finish(bool chosen) {
  if (!chosen && CancelError) throw CommonDialogCancel();
  return chosen;
}

bool CommonDialog::ShowOpen() {
  return Finish(Run(false));
}
bool CommonDialog::ShowColor() {
  return Finish(Run(true));
}

namespace {

// The file part of the open dialog: a folder's entries (folders first, then
// the files the filter takes), one of them selected, and a typed name.
struct FileChooser {
  fs::path folder;
  std::vector<fs::path> entries;
  std::vector<std::string> patterns;
  // selected is -1 when nothing is selected, and top is the index of the first entry shown in the
  // list.
  int selected = -1, top = 0;
  // typed is the text in the File name box, and status holds the last error shown under it.
  std::string typed, status;

  static constexpr int kListTop = 50, kListBottom = kHeight - 76;
  // With the list spanning pixels 50 to 284 and rows 18 pixels tall, 13 rows show.
  static int Rows() { return (kListBottom - kListTop) / kRow; }

  bool IsFolder(std::size_t k) const {
    std::error_code ec;
    // The ".." entry counts as a folder without asking the file system, and an error counts as not
    // a folder.
    return entries[k].filename() == ".." || fs::is_directory(entries[k], ec);
  }
  void Read() {
    entries.clear();
    selected = -1;
    top = 0;
    std::error_code ec;
    // A ".." entry is offered in any folder that has a parent path and is not its root.
    if (folder.has_parent_path() && folder != folder.root_path()) entries.push_back(folder / "..");
    std::vector<fs::path> dirs, files;
    for (const auto& e :
         fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec)) {
      // Folders are listed whatever the filter, and files only when one of the patterns matches
      // their name.
      if (e.is_directory(ec)) {
        dirs.push_back(e.path());
        continue;
      }
      for (const auto& p : patterns)
        if (CommonDialog::Matches(e.path().filename().string(), p)) {
          files.push_back(e.path());
          break;
        }
    }
    // status is only set here. Enter clears it before reading a new folder.
    if (ec) status = "'" + folder.string() + "' cannot be read: " + ec.message();
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    // Each group is sorted on its own, so folders always precede files.
    entries.insert(entries.end(), dirs.begin(), dirs.end());
    entries.insert(entries.end(), files.begin(), files.end());
  }
  void Enter(const fs::path& dir) {
    std::error_code ec;
    // weakly_canonical resolves "folder/..", so stepping up does not lengthen the path. An error
    // here is ignored.
    folder = fs::weakly_canonical(dir, ec);
    typed.clear();
    status.clear();
    Read();
  }
  void Select(int k) {
    if (entries.empty()) return;
    // k is clamped into the list, so Up on the first entry or Page Down past the end stops at the
    // ends. Selecting a file copies its name into typed; selecting a folder leaves typed alone.
    selected = std::clamp(k, 0, static_cast<int>(entries.size()) - 1);
    // Scroll just enough to keep the selection in view.
    if (selected < top) top = selected;
    if (selected >= top + Rows()) top = selected - Rows() + 1;
    if (!IsFolder(static_cast<std::size_t>(selected)))
      typed = entries[static_cast<std::size_t>(selected)].filename().string();
  }
  // Enter, OK or a second click: the typed name (a folder is walked into,
  // a file chosen), else the selected entry. True when a file was chosen.
  bool Accept(std::string& chosen) {
    std::error_code ec;
    // A typed name wins over the selection, and a relative name is resolved against the current
    // folder.
    if (!typed.empty()) {
      const fs::path p = fs::path(typed).is_absolute() ? fs::path(typed) : folder / typed;
      if (fs::is_directory(p, ec)) {
        Enter(p);
        return false;
      }
      if (fs::is_regular_file(p, ec)) {
        chosen = p.string();
        return true;
      }
      status = "There is no file '" + p.string() + "'.";
      return false;
    }
    if (selected < 0) return false;
    const fs::path p = entries[static_cast<std::size_t>(selected)];
    if (IsFolder(static_cast<std::size_t>(selected))) {
      Enter(p);
      return false;
    }
    chosen = p.string();
    return true;
  }
};

}  // namespace

bool CommonDialog::Run(bool colour) {
  Desktop& d = form_.desktop();
  const std::string title = DialogTitle.empty() ? (colour ? "Color" : "Open") : DialogTitle;
  bool chosen = false;
  FileChooser files;
  // The folder is listed only for the open dialog.
  files.folder = InitDir.empty() ? fs::current_path() : fs::path(InitDir);
  files.patterns = Patterns();
  if (!colour) files.Read();
  HWND dlg = 0;
  const RECT ok{kWidth - 192, kHeight - 32, kWidth - 108, kHeight - 8};
  const RECT cancel{kWidth - 96, kHeight - 32, kWidth - 12, kHeight - 8};

  // button and paint capture dlg by reference, so they can be defined before the window exists,
  // but paint must not run until CreateWindowExA has set dlg.
  auto button = [&](Surface& s, const RECT& r, const char* caption) {
    s.FillRect(r.left, r.top, r.right, r.bottom, paint::kFace);
    paint::Raised(s, r.left, r.top, r.right, r.bottom);
    paint::Text(d, dlg, caption, r, paint::kText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  // Repaints the whole dialog from the current state. Every handler that changes files calls it
  // afterwards.
  auto paint = [&] {
    Surface& s = d.WindowSurface(dlg);
    s.Fill(paint::kFace);
    s.FillRect(0, 0, kWidth, 24, 0x2B579A);
    paint::Text(d, dlg, title, {6, 0, kWidth, 24}, 0xFFFFFF, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (colour) {
      for (int k = 0; k < 48; ++k) {
        // Swatches lie in 8 columns and 6 rows, 48 pixels apart across and 40 down, starting at
        // (12, 36). The click handler inverts this same layout.
        const int x = 12 + (k % 8) * 48, y = 36 + (k / 8) * 40;
        s.FillRect(x, y, x + 40, y + 32, ToPixel(kPalette[k]));
        paint::Sunken(s, x, y, x + 40, y + 32);
      }
    } else {
      paint::Text(d, dlg, files.folder.string(), {10, 30, kWidth - 10, 30 + kRow}, paint::kShadow,
                  DT_LEFT | DT_SINGLELINE);
      s.FillRect(8, FileChooser::kListTop, kWidth - 8, FileChooser::kListBottom, paint::kWindow);
      paint::Sunken(s, 8, FileChooser::kListTop, kWidth - 8, FileChooser::kListBottom);
      for (int row = 0; row < FileChooser::Rows(); ++row) {
        const int k = files.top + row;
        if (k >= static_cast<int>(files.entries.size())) break;
        const RECT line{12, FileChooser::kListTop + 2 + row * kRow, kWidth - 12,
                        FileChooser::kListTop + 2 + (row + 1) * kRow};
        const std::string name = files.entries[static_cast<std::size_t>(k)].filename().string();
        const bool mark = k == files.selected;
        if (mark) s.FillRect(line.left, line.top, line.right, line.bottom, 0x2B579A);
        paint::Text(d, dlg, files.IsFolder(static_cast<std::size_t>(k)) ? "[" + name + "]" : name,
                    line, mark ? 0xFFFFFF : paint::kText, DT_LEFT | DT_SINGLELINE);
      }
      paint::Text(d, dlg, "File name:", {10, kHeight - 70, 80, kHeight - 50}, paint::kText,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      s.FillRect(82, kHeight - 70, kWidth - 8, kHeight - 50, paint::kWindow);
      paint::Sunken(s, 82, kHeight - 70, kWidth - 8, kHeight - 50);
      // A '|' after the typed text serves as the cursor.
      paint::Text(d, dlg, files.typed + "|", {86, kHeight - 70, kWidth - 10, kHeight - 50},
                  paint::kText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      paint::Text(d, dlg, files.status, {10, kHeight - 46, kWidth - 200, kHeight - 34}, 0x0000C0,
                  DT_LEFT | DT_SINGLELINE);
      button(s, ok, "Open");
    }
    button(s, cancel, "Cancel");
    d.InvalidateRect(dlg);
    d.MarkScreenDirty();
  };
  auto accept = [&] {
    std::string path;
    // A chosen file destroys the dialog, which ends the modal loop. Otherwise the repaint shows
    // the new folder or the status message.
    if (files.Accept(path)) {
      FileName = path;
      chosen = true;
      d.DestroyWindow(dlg);
    } else {
      paint();
    }
  };

  dlg = d.CreateWindowExA(
      WS_EX_TOPMOST, "#32770", title, WS_VISIBLE | WS_POPUP, (d.width() - kWidth) / 2,
      (d.height() - kHeight) / 2, kWidth, kHeight, 0, d.ProgramOf(form_.hwnd()),
      [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        // Read for every message but used only for button-up clicks.
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        if (msg == WM_KEYDOWN) {
          if (wp == VK_ESCAPE) {
            d.DestroyWindow(h);
          } else if (!colour && wp == VK_RETURN) {
            accept();
          } else if (!colour && (wp == VK_UP || wp == VK_DOWN)) {
            files.Select(files.selected + (wp == VK_UP ? -1 : 1));
            paint();
          } else if (!colour && (wp == 0x21 || wp == 0x22)) {  // page up, page down
            files.Select(files.selected + (wp == 0x21 ? -1 : 1) * FileChooser::Rows());
            paint();
          } else if (!colour && wp == VK_BACK && !files.typed.empty()) {
            files.typed.pop_back();
            paint();
          }
          return 0;
        }
        if (msg == WM_CHAR && !colour) {
          // Control characters and DEL are ignored; Backspace is handled at WM_KEYDOWN instead.
          if (wp >= 0x20 && wp != 0x7F) {
            files.typed += static_cast<char>(wp);
            files.status.clear();
            paint();
          }
          return 0;
        }
        if (msg == WM_MOUSEWHEEL && !colour) {
          // The wheel delta is a signed value in the high word. Every 40 units scroll one row, so
          // a 120-unit notch moves three rows, and top stays between 0 and the start of the last
          // full page.
          const auto delta = static_cast<std::int16_t>(HIWORD(wp));
          const int last =
              std::max(0, static_cast<int>(files.entries.size()) - FileChooser::Rows());
          files.top = std::clamp(files.top - delta / 40, 0, last);
          paint();
          return 0;
        }
        if (msg != WM_LBUTTONUP) return 0;
        if (cancel.Contains(x, y)) {
          d.DestroyWindow(h);
        } else if (colour) {
          // Integer division maps a click to its cell, so a click in the 8-pixel gap after a
          // swatch picks that swatch. Division truncates toward zero, so the x >= 12 and y >= 36
          // tests keep clicks just left of or above the grid out of column or row 0.
          const int col = (x - 12) / 48, row = (y - 36) / 40;
          if (x >= 12 && y >= 36 && col < 8 && row < 6) {
            Color = kPalette[row * 8 + col];
            chosen = true;
            d.DestroyWindow(h);
          }
        } else if (ok.Contains(x, y)) {
          accept();
        } else if (y >= FileChooser::kListTop + 2 && y < FileChooser::kListBottom && x >= 8 &&
                   x < kWidth - 8) {
          const int k = files.top + (y - FileChooser::kListTop - 2) / kRow;
          if (k < static_cast<int>(files.entries.size())) {
            // A folder opens at once; a file is selected, and chosen by a
            // second click, Enter or Open.
            const bool again = k == files.selected;
            files.Select(k);
            if (files.IsFolder(static_cast<std::size_t>(k)) || again) {
              files.typed.clear();  // the entry itself, whatever was typed
              accept();
            } else {
              paint();
            }
          }
        }
        return 0;
      });
  paint();
  // Above every window, the docked workspace's too.
  d.SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  d.SetFocus(dlg);
  // A headless desktop cannot click, so the answer comes from a queue: "cancel", a path, or a
  // colour in one of ParseColour's forms.
  if (d.headless()) {
    std::string answer;
    if (!d.TakeDialogAnswer(answer)) {
      d.DestroyWindow(dlg);
      throw ModalLoopError("the dialog '" + title + "' needs an answer, and none is queued");
    }
    // Answered a moment later, so that the dialog is open meanwhile.
    d.SetTimer(dlg, 1, 10, [&, answer] {
      if (answer != "cancel") {
        // A colour answer that cannot be parsed leaves chosen false and Color unchanged, as a
        // cancel would.
        if (colour)
          chosen = ParseColour(answer, Color);
        else {
          FileName = answer;
          chosen = true;
        }
      }
      d.DestroyWindow(dlg);
    });
  }
  try {
    d.RunModalLoop(dlg);
  } catch (...) {
    if (d.IsWindow(dlg)) d.DestroyWindow(dlg);  // its procedure refers to this call
    throw;
  }
  return chosen;
}

}  // namespace altimar::forms
