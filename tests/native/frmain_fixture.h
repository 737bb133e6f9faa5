/*
 * Builds the main window and splash screen on a headless UI backend, with faked registry, process,
 * shell, tray, file system, clock, volume and number-format services. Tests seed the fakes, call
 * Start, then drive the window and inspect the fakes. Start constructs TFrmain over these fakes,
 * the shared program state and the optional logon-task registrar, links the splash to it and runs
 * the application loop. Values added to fakes after Start reach the window only through its own
 * refresh or watch paths. Autostart reads the current user's autostart string from the registry
 * fake.
 */
#ifndef VELMORA_TESTS_NATIVE_FRMAIN_FIXTURE_H_
#define VELMORA_TESTS_NATIVE_FRMAIN_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_number_format.h"
#include "fakes/fake_process.h"
#include "fakes/fake_registry_backend.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_tray_shell.h"
#include "fakes/fake_volumes.h"
#include "main/frmain.h"
#include "splash/splash_screen.h"
#include "ui/headless_backend.h"

namespace velmora::main {

using platform::RootKey;

// The guard's two windows over the headless backend, every service faked.
class FrmainTest : public ::testing::Test {
 protected:
  // Starts the program as the entry does: main window, splash, then the loop shows it.
  void Start() {
    frmain_ =
        std::make_unique<TFrmain>(app_,
                                  MainWindowServices{registry_, process_, os_shell_, shell_, files_,
                                                     clock_, volumes_, number_format_},
                                  state_, logon_tasks_);
    splash_ = std::make_unique<splash::TFrmSplashScreen>(app_);
    frmain_->SetSplash(splash_.get());
    // The splash is linked to the window before the loop runs.
    app_.Run();
  }

  std::optional<std::string> Autostart() {
    return registry_.StringValue(RootKey::kCurrentUser, kAutostartKey, kAutostartValue);
  }

  // Declaration order matters. The backend exists before app_ is built over it, and members are
  // destroyed in reverse, so frmain_ and splash_ go before the application and fakes they were
  // given.
  ui::HeadlessBackend backend_;
  ui::Application app_{backend_};
  fakes::FakeRegistryBackend registry_;
  fakes::FakeProcess process_;
  fakes::FakeShell os_shell_;
  fakes::FakeTrayShell shell_;
  fakes::FakeFileSystem files_;
  fakes::FakeClock clock_;
  fakes::FakeVolumes volumes_;
  fakes::FakeNumberFormat number_format_;
  ProgramState state_;
  autostart::LogonTaskRegistrar* logon_tasks_ = nullptr;  // none unless a test sets one
  std::unique_ptr<TFrmain> frmain_;
  std::unique_ptr<splash::TFrmSplashScreen> splash_;
};

}  // namespace velmora::main

#endif  // VELMORA_TESTS_NATIVE_FRMAIN_FIXTURE_H_
