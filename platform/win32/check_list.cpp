/*
 * Runs a list box that stores only a line count and asks its source for text and marks whenever a
 * line is drawn. The source's changes arrive as resets, appends or redraws; appends are gathered
 * behind one posted message. Mouse and keyboard input passes through a window subclass, which
 * turns clicks on a box, Space, "+" and "-" into callbacks and leaves the marks themselves to
 * their owner. Drawing and hit testing share the same scaled measures, so they have to change
 * together.
 */
#include "platform/win32/check_list.h"

#include <commctrl.h>
#include <vsstyle.h>
#include <windowsx.h>

#include "core/error.h"

namespace murivane::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// Posted by the list to itself, and handled in handleMessage before the list box sees it.
constexpr UINT kTakeAppendedLines = WM_APP + 1;

}  // namespace

CheckListControl::CheckListControl(const ControlDesign& design, int id, HWND parent, DpiScale scale)
    : ChildControl(design), scale_(scale), font_(design.font) {
  // Without LBS_NOINTEGRALHEIGHT the list shows whole lines only.
  window_.reset(
      createWindow(nullptr, "LISTBOX", "",
                   childStyle(design) | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY,
                   WS_EX_CLIENTEDGE, rectOf(design.bounds), parent, id));
  // The theme must exist before the subclass is installed, because handleMessage uses it on
  // WM_THEMECHANGED.
  theme_ = std::make_unique<VisualTheme>(hwnd(), L"BUTTON");
  takeLines(FALSE);
  SetWindowSubclass(hwnd(), &CheckListControl::subclass, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
}

void CheckListControl::takeLines(BOOL redraw) {
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), redraw);
  // A design height of 0 or less leaves the list box its own line height.
  if (design().itemHeight > 0) {
    SendMessageA(hwnd(), LB_SETITEMHEIGHT, 0, design().itemHeight);
    // The whole-lines height is worked out again for the new line height.
    SetWindowPos(hwnd(), nullptr, 0, 0, design().bounds.width, design().bounds.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CheckListControl::rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) {
  scale_ = scale;
  font_.reset(scaled.font);
  // Must come before takeLines, which reads the line height and bounds from the stored design.
  ChildControl::rescale(scaled, scale, windowFont);
  takeLines(TRUE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

CheckListControl::~CheckListControl() {
  // The window is destroyed after this body, with the members; its last messages must no longer
  // reach handleMessage.
  RemoveWindowSubclass(hwnd(), &CheckListControl::subclass, kSubclassId);
}

void CheckListControl::setCount(int count) {
  // LB_ERR is -1 and LB_ERRSPACE is -2, so one test catches both.
  if (SendMessageA(hwnd(), LB_SETCOUNT, static_cast<WPARAM>(count), 0) < 0)
    throw Error("Out of memory");
}

void CheckListControl::linesReset() {
  // The full count is taken here. An append message still in the queue will find the flag cleared
  // and do nothing.
  appendPending_ = false;
  SendMessageA(hwnd(), WM_SETREDRAW, FALSE, 0);
  setCount(source_ ? source_->lineCount() : 0);
  // An index of -1 clears the selection. LB_SETCURSEL then answers LB_ERR even though it worked,
  // so the result isn't checked.
  SendMessageA(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(hwnd(), LB_SETTOPINDEX, 0, 0);
  SendMessageA(hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void CheckListControl::lineAppended() {
  // However many lines are appended before the message is handled, one message is posted: it reads
  // the whole count from the source.
  if (appendPending_) return;
  appendPending_ = true;
  PostMessageA(hwnd(), kTakeAppendedLines, 0, 0);
}

void CheckListControl::takeAppendedLines() {
  if (!appendPending_) return;
  appendPending_ = false;
  // Setting the count may move the selection and the scroll position; both are put back.
  const LRESULT selected = SendMessageA(hwnd(), LB_GETCURSEL, 0, 0);
  const LRESULT top = SendMessageA(hwnd(), LB_GETTOPINDEX, 0, 0);
  SendMessageA(hwnd(), WM_SETREDRAW, FALSE, 0);
  setCount(source_ ? source_->lineCount() : 0);
  // With nothing selected, LB_GETCURSEL gave -1, and sending that back leaves nothing selected.
  SendMessageA(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // Comes after the selection, since LB_SETCURSEL may scroll the list to bring the selected line
  // into view.
  SendMessageA(hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  SendMessageA(hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void CheckListControl::lineChanged(int index) {
  // Appended lines not taken yet are all drawn when they are.
  if (appendPending_) return;
  RECT line;
  if (SendMessageA(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&line)) != LB_ERR)
    InvalidateRect(hwnd(), &line, FALSE);
}

void CheckListControl::marksChanged() {
  // No erasing is needed, as drawItem fills the whole background of each line it draws.
  InvalidateRect(hwnd(), nullptr, FALSE);
}

int CheckListControl::selectedIndex() const {
  const LRESULT selected = SendMessageA(hwnd(), LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

void CheckListControl::command(WORD code) {
  if (code == LBN_DBLCLK && onDoubleClick) onDoubleClick();
}

void CheckListControl::drawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT line = item.rcItem;
  // The system sends item -1 to show the focus in an empty list. The check against the count
  // covers a source that has become shorter than the list knows; such a line is drawn blank.
  const bool isLine = item.itemID != static_cast<UINT>(-1) && source_ &&
                      static_cast<int>(item.itemID) < source_->lineCount();
  if (isLine) {
    const int index = static_cast<int>(item.itemID);
    const bool selected = item.itemState & ODS_SELECTED;
    FillRect(dc, &line, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int boxLeft = line.left + scale_(kBoxLeft), boxSize = scale_(kBoxSize);
    // Centres the box in the line: a box of 13 in a line of 20 starts (20 - 13) / 2 = 3 pixels
    // down.
    const int boxTop = line.top + (line.bottom - line.top - boxSize) / 2;
    RECT box{boxLeft, boxTop, boxLeft + boxSize, boxTop + boxSize};
    // As the system's check boxes beside the list look.
    const bool checked = source_->lineChecked(index);
    if (!theme_->draw(dc, BP_CHECKBOX, checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, box))
      DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
    RECT text = line;
    text.left += scale_(kTextLeft);
    const std::string_view name = source_->lineText(index);
    Selection selectedFont(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The length is passed because a string_view need not end in a null, and DT_NOPREFIX shows an
    // "&" in a name as it is.
    DrawTextA(dc, name.data(), static_cast<int>(name.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  } else {
    FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOW));
  }
  // The system says when its focus cues are hidden (until the keyboard is used).
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &line);
}

namespace {

// CharLowerA takes a value with zero high bits as a character, not a pointer. The cast through
// BYTE ensures that: 0xE9 in a signed char is negative and would widen into something read as an
// address.
char lowered(char c) {
  // One character in, one out: the ANSI code page's own case mapping.
  return static_cast<char>(reinterpret_cast<UINT_PTR>(
      CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<BYTE>(c))))));
}

}  // namespace

void CheckListControl::selectNextStartingWith(char typed) {
  const int count = source_ ? source_->lineCount() : 0;
  const char wanted = lowered(typed);
  const int from = selectedIndex();
  for (int step = 1; step <= count; ++step) {
    const int line = (from + step) % count;
    const std::string_view name = source_->lineText(line);
    if (!name.empty() && lowered(name.front()) == wanted) {
      SendMessageA(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
      return;
    }
  }
}

int CheckListControl::boxAt(LPARAM lParam) const {
  // LB_ITEMFROMPOINT answers in 16 bits, so past line 65,535 the line is worked out from the
  // scroll position and the fixed line height instead.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  RECT client;
  GetClientRect(hwnd(), &client);
  const LRESULT height = SendMessageA(hwnd(), LB_GETITEMHEIGHT, 0, 0);
  if (y < client.top || y >= client.bottom || height == LB_ERR || height <= 0) return -1;
  const LRESULT top = SendMessageA(hwnd(), LB_GETTOPINDEX, 0, 0);
  const LRESULT count = SendMessageA(hwnd(), LB_GETCOUNT, 0, 0);
  const LRESULT index = top + (y - client.top) / height;
  if (top == LB_ERR || count == LB_ERR || index >= count) return -1;
  // The whole strip left of the text counts as the box: 2 + 13 + 4 = 19 pixels at the design's
  // scale, so a near miss still hits.
  return x >= client.left && x < client.left + scale_(kTextLeft) ? static_cast<int>(index) : -1;
}

LRESULT CALLBACK CheckListControl::subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* list = reinterpret_cast<CheckListControl*>(self);
  // The callbacks and setCount can throw, and an exception must not unwind through the system's
  // code that called this procedure.
  return handledWithin([&] { return list->handleMessage(hwnd, message, wParam, lParam); });
}

LRESULT CheckListControl::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTakeAppendedLines:
      takeAppendedLines();
      return 0;
    case WM_THEMECHANGED:
      theme_->changed();
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN: {
      // The list box takes the press first, so the clicked line is already selected when
      // onToggleMark runs.
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      const int box = boxAt(lParam);
      if (box >= 0 && onToggleMark) onToggleMark(box);
      return result;
    }
    case WM_LBUTTONDBLCLK: {
      // The second press of a quick double click on a box is one more click on it.
      const int box = boxAt(lParam);
      if (box < 0) break;
      // Passed on as a plain press: as a double click the list box would send LBN_DBLCLK, and
      // onDoubleClick would run as well.
      const LRESULT result = DefSubclassProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
      if (onToggleMark) onToggleMark(box);
      return result;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        const int line = selectedIndex();
        if (line >= 0 && onToggleMark) onToggleMark(line);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '+' || wParam == '-') {
        if (onSetAllMarks) onSetAllMarks(wParam == '+');
        return 0;
      }
      // Space was dealt with on WM_KEYDOWN; its character is dropped so that the list box doesn't
      // act on it too.
      if (wParam == ' ') return 0;
      // Control characters and the lead bytes of double-byte characters go on to the list box,
      // since one byte alone can't be compared with a name.
      if (wParam > ' ' && !IsDBCSLeadByte(static_cast<BYTE>(wParam))) {
        selectNextStartingWith(static_cast<char>(wParam));
        return 0;
      }
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
