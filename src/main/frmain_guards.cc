// The registry guards' side of the window: the start-up watchdog and the check boxes' guards
// are woken by the message loop when a watched key changes, and tell or ask the user here.
// A balloon from the tray icon while the window is hidden there, a message box otherwise;
// choosing either brings the window up on the registry page.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "main/frmain.h"
#include "text/ascii_case.h"

namespace velmora::main {
namespace {

// The pager's page that holds the registry tabs.
constexpr int kRegistryPage = 2;

}  // namespace

void TFrmain::StartWatchdog() {
  // A creation that failed before the listing still leaves the watchdog knowing the names.
  if (!watchdog_.remembered()) watchdog_.Remember();
  for (void* handle : watchdog_.Watch()) {
    app_.Watch(handle, [this, handle] { watchdog_.Changed(handle, Level(), *this); });
  }
}

registry::ProtectionLevel TFrmain::Level() const {
  const int position = std::clamp(LevelSecure.position(), 0, 2);
  return static_cast<registry::ProtectionLevel>(position);
}

void TFrmain::ChckAntiDesableRegeditClick(ui::CheckBox& sender) {
  GuardCheckBoxClick(sender, registry::PolicyGuardKind::kRegistryTools);
}

void TFrmain::ChCkAntiDesableTaskManagerClick(ui::CheckBox& sender) {
  GuardCheckBoxClick(sender, registry::PolicyGuardKind::kTaskManager);
}

void TFrmain::ChckAntiDeactiveFireWallClick(ui::CheckBox& sender) {
  GuardCheckBoxClick(sender, registry::PolicyGuardKind::kFirewall);
}

void TFrmain::ChCkAntiDesableFOptClick(ui::CheckBox& sender) {
  GuardCheckBoxClick(sender, registry::PolicyGuardKind::kFolderOptions);
}

// Ticked: the guard starts, checks at once and then at every change of its keys. Cleared: it
// stops, and nothing of it is kept.
void TFrmain::GuardCheckBoxClick(ui::CheckBox& box, registry::PolicyGuardKind kind) {
  if (const auto running = policy_guards_.find(kind); running != policy_guards_.end()) {
    for (void* handle : running->second->handles()) app_.StopWatching(handle);
    policy_guards_.erase(running);
  }
  if (!box.checked()) return;
  registry::PolicyGuard& guard =
      *policy_guards_
           .emplace(kind, std::make_unique<registry::PolicyGuard>(services_.registry, kind))
           .first->second;
  for (void* handle : guard.handles()) {
    app_.Watch(handle, [this, &guard, handle] {
      guard.Rearm(handle);
      for (const registry::GuardNotice& notice : guard.Enforce()) Tell(notice);
    });
  }
  for (const registry::GuardNotice& notice : guard.Enforce()) Tell(notice);
}

void TFrmain::Tell(const registry::GuardNotice& notice) {
  if (Ticon.AppHidden() && Ticon.ShowBalloon(notice.title, notice.text)) {
    balloon_notices_.push_back(notice);
    return;
  }
  if (notice.removed) {
    OfferPutBack(notice);
  } else {
    app_.ShowMessage(notice.title, notice.text);
  }
  ShowRegistryPage(notice.tab);
}

void TFrmain::TiconBalloonClick(tray::TTrayIcon& /*sender*/) {
  if (balloon_notices_.empty()) return;
  const std::vector<registry::GuardNotice> notices = std::move(balloon_notices_);
  balloon_notices_.clear();
  ShowRegistryPage(notices.back().tab);
  for (const registry::GuardNotice& notice : notices) {
    if (notice.removed) OfferPutBack(notice);
  }
}

void TFrmain::ShowRegistryPage(registry::GuardNotice::Tab tab) {
  if (Ticon.AppHidden()) Ticon.RestoreFromTray();
  PGCtrl.SetActiveIndex(kRegistryPage);
  PageControl1.SetActiveIndex(static_cast<int>(tab));
}

// Put back on Yes (No is the default): written back exactly as it was, and its name leaves the
// denied list, or it would go again.
void TFrmain::OfferPutBack(const registry::GuardNotice& notice) {
  if (!app_.Ask(notice.title, notice.text + "\n\nPut it back?", /*yes_by_default=*/false)) return;
  const registry::RunValue& value = *notice.removed;
  if (!watchdog_.PutBack(value)) {
    app_.ShowMessage("Start-up program not put back", "Velmora could not write \"" + value.name +
                                                          "\" back to " + value.key.text + ".");
    return;
  }
  const std::string name = text::FoldAsciiLetters(value.name);
  for (int i = LstDeniedSoft.item_count() - 1; i >= 0; --i) {
    if (text::FoldAsciiLetters(LstDeniedSoft.item(i).caption) == name) LstDeniedSoft.DeleteItem(i);
  }
  RunKeysChanged();
}

bool TFrmain::KeepNewProgram(const registry::RunValue& value) {
  return app_.Ask("New start-up program",
                  "\"" + value.name + "\" was added to " + value.key.text +
                      " and will start with Windows:\n" + value.command +
                      "\n\nKeep it? Choose No to delete it and list it under Denied Software.",
                  /*yes_by_default=*/true);
}

void TFrmain::ListDenied(const registry::RunValue& value) {
  LstDeniedSoft.AddItem({value.name, {}, 1, false});
}

void TFrmain::RunKeysChanged() {
  LstPrgsStart.Clear();
  TreeActiveX.Clear();
  LoadAutoStartInventory(/*remember=*/false);
}

}  // namespace velmora::main
