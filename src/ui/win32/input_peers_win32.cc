// Check boxes (BUTTON), track bars (msctls_trackbar32) and memos (multi-line EDIT), each
// pulling what the user changes back into its component.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "ui/inputs.h"
#include "ui/win32/peers_win32.h"

namespace velmora::ui::win32 {
namespace {

// Wraps each input component in a native child control and carries the user's changes back to it.
// Each peer's constructor creates the child through CreateChild and pushes the starting state.
// Notifications arriving in OnCommand or OnScroll are read from the control and handed to the
// component's User* method, while Sync pushes model changes out. The memo keeps a mirroring_ flag
// so that an EN_CHANGE raised while its text is set from the model is not reported as the user's
// edit. The Create*Peer factories cast the component unchecked, so callers must pass the matching
// type.
class CheckBoxPeer : public WindowPeer {
 public:
  CheckBoxPeer(Context context, CheckBox& box) : WindowPeer(context, box), box_(box) {
    CreateChild("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP);
    ::SendMessageA(hwnd_, BM_SETCHECK, box_.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  void OnCommand(WORD code) override {
    if (code != BN_CLICKED) return;
    // BS_AUTOCHECKBOX has already flipped the box by the time BN_CLICKED arrives. The component is
    // toggled only when its state differs from the box's, so a state that already matches is not
    // toggled a second time.
    const bool ticked = ::SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (ticked != box_.checked()) box_.UserToggle();
  }

  HBRUSH OnControlColor(HDC dc) override {
    ::SetTextColor(dc, ToColorRef(box_.font().color));
    ::SetBkMode(dc, TRANSPARENT);
    return BackdropBrushFor(hwnd_, dc);
  }

 private:
  CheckBox& box_;
};

class TrackBarPeer : public WindowPeer {
 public:
  TrackBarPeer(Context context, TrackBar& bar) : WindowPeer(context, bar), bar_(bar) {
    CreateChild(TRACKBAR_CLASSA,
                (bar.vertical() ? TBS_VERT : TBS_HORZ) | TBS_AUTOTICKS | TBS_BOTH | WS_TABSTOP);
    Sync(Aspect::kPosition);
  }

  void Sync(Aspect aspect) override {
    // The range is sent before the position because TBM_SETPOS clamps to the current range. For
    // example, a position of 150 sent while the range is still 0..100 would land on 100.
    if (aspect == Aspect::kPosition) {
      ::SendMessageA(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.min());
      ::SendMessageA(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.max());
      ::SendMessageA(hwnd_, TBM_SETPOS, TRUE, bar_.position());
    } else {
      WindowPeer::Sync(aspect);
    }
  }

  void OnScroll(WORD /*code*/) override {
    // Every scroll code ends here alike: the model takes whatever position the control now holds.
    bar_.UserMove(static_cast<int>(::SendMessageA(hwnd_, TBM_GETPOS, 0, 0)));
  }

  HBRUSH OnControlColor(HDC dc) override { return BackdropBrushFor(hwnd_, dc); }

 private:
  TrackBar& bar_;
};

class MemoPeer : public WindowPeer {
 public:
  MemoPeer(Context context, Memo& memo) : WindowPeer(context, memo), memo_(memo) {
    // OnCommand ignores any EN_CHANGE raised while the child is being created.
    mirroring_ = true;
    CreateChild("EDIT",
                ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP |
                    (memo.read_only() ? ES_READONLY : 0u),
                WS_EX_CLIENTEDGE);
    mirroring_ = false;
  }

  void Sync(Aspect aspect) override {
    // Setting the text from the model raises EN_CHANGE, and the flag marks it as not the user's.
    mirroring_ = true;
    WindowPeer::Sync(aspect);
    mirroring_ = false;
  }

  void OnCommand(WORD code) override {
    if (code != EN_CHANGE || mirroring_) return;
    const int length = ::GetWindowTextLengthA(hwnd_);
    // The buffer is one longer than the text to hold the terminating null. An empty memo gives a
    // one-byte buffer holding just the null, so UserEdit receives an empty string.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    ::GetWindowTextA(hwnd_, text.data(), length + 1);
    memo_.UserEdit(text.data());
  }

 private:
  Memo& memo_;
  bool mirroring_ = false;
};

}  // namespace

std::unique_ptr<ComponentPeer> CreateCheckBoxPeer(Context context, Component& component) {
  return std::make_unique<CheckBoxPeer>(context, static_cast<CheckBox&>(component));
}

std::unique_ptr<ComponentPeer> CreateTrackBarPeer(Context context, Component& component) {
  return std::make_unique<TrackBarPeer>(context, static_cast<TrackBar&>(component));
}

std::unique_ptr<ComponentPeer> CreateMemoPeer(Context context, Component& component) {
  return std::make_unique<MemoPeer>(context, static_cast<Memo&>(component));
}

}  // namespace velmora::ui::win32
