#ifndef VELMORA_SCAN_CLI_WALK_CONTROL_H_
#define VELMORA_SCAN_CLI_WALK_CONTROL_H_

#include <string>
#include <vector>

#include "scan_cli/scan_options.h"

namespace velmora::scan_cli {

// What velmora-scan asks of the file-system adapter beyond the guard's rules of descent:
// links, devices, depth and exclusions, and where each walk starts. An adapter that offers
// none of it has no WalkControl, and the options that need one are refused.
class WalkControl {
 public:
  virtual ~WalkControl() = default;
  // Why these options cannot be served here, as a sentence for the user; empty when they can.
  virtual std::string Unsupported(const ScanOptions& options) const {
    static_cast<void>(options);
    return {};
  }
  // Before the scan: the options that shape the walk and every PATH that is a folder.
  virtual void Prepare(const ScanOptions& options, const std::vector<std::string>& starts) = 0;
  // Before the walk of each PATH (and before a PATH is looked at).
  virtual void BeginWalk() = 0;
};

}  // namespace velmora::scan_cli

#endif  // VELMORA_SCAN_CLI_WALK_CONTROL_H_
