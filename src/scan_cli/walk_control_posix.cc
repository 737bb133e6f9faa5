/*
 * Copies the walk-shaping options of a scan into the POSIX file system's walk settings, and hands
 * it the folders each walk may start from, before any walk begins.
 */
#include "scan_cli/walk_control_posix.h"

namespace velmora::scan_cli {

void PosixWalkControl::Prepare(const ScanOptions& options, const std::vector<std::string>& starts) {
  platform::PosixWalkOptions walk;
  walk.follow_links = options.follow_links;
  walk.cross_devices = options.cross_devices;
  walk.one_file_system = options.one_file_system;
  walk.max_depth = options.max_depth;
  walk.exclude = options.exclude;
  walk.exclude_dir = options.exclude_dir;
  files_.set_options(std::move(walk));
  files_.SetStarts(starts);
}

}  // namespace velmora::scan_cli
