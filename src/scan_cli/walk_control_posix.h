/*
 * Adapts WalkControl to a POSIX file system held by reference: Prepare passes options and starts
 * once before the scan, and BeginWalk forwards before each PATH.
 */
#ifndef VELMORA_SCAN_CLI_WALK_CONTROL_POSIX_H_
#define VELMORA_SCAN_CLI_WALK_CONTROL_POSIX_H_

#include <string>
#include <vector>

#include "platform/file_system_posix.h"
#include "scan_cli/walk_control.h"

namespace velmora::scan_cli {

// velmora-scan's walk options on the POSIX adapter.
class PosixWalkControl : public WalkControl {
 public:
  explicit PosixWalkControl(platform::PosixFileSystem& files) : files_(files) {}

  void Prepare(const ScanOptions& options, const std::vector<std::string>& starts) override;
  void BeginWalk() override { files_.BeginWalk(); }

 private:
  // A reference, so the file system must outlive this control.
  platform::PosixFileSystem& files_;
};

}  // namespace velmora::scan_cli

#endif  // VELMORA_SCAN_CLI_WALK_CONTROL_POSIX_H_
