#ifndef VELMORA_ACTIONS_FILE_THREAT_ACTIONS_H_
#define VELMORA_ACTIONS_FILE_THREAT_ACTIONS_H_

#include <memory>
#include <string>

#include "actions/threat_actions.h"
#include "platform/files.h"
#include "quarantine/quarantine_store.h"

namespace velmora::actions {

// The threat actions on the files themselves, through the files port. Each acts on the one
// entry the listed path stands for (see ResolveListedPath), by its stored name, and refuses
// when a folder on its way is a link. Delete and Rename act through the entry held open (see
// Files::Hold), so a stick whose folders change between the check and the act cannot turn the
// action on anything else; an entry that is itself a link is deleted or renamed as the link.
//  - Delete clears read-only, hidden and system, then removes the file, or the directory if it
//    is empty; never anything below it. A failure puts the attributes back. A visible shortcut
//    that stands in for a hidden folder beside it (search::MirroredFolder) is a worm's decoy:
//    once it is gone, that one folder is made visible again (hidden and system cleared on the
//    folder itself, held like any entry acted on).
//  - Rename gives the entry the first free name of "<name>.velmora", "<name>.velmora2", ... in
//    its folder, which no threat ending matches, and clears hidden and system.
//  - Quarantine moves a file into the store (null: there is none).
//  - Ignore leaves the file as it is.
class FileThreatActions : public ThreatActions {
 public:
  FileThreatActions(platform::Files& files, quarantine::QuarantineStore* store)
      : files_(files), store_(store) {}

  ActionOutcome Apply(ThreatAction action, const std::string& listed_path) override;

  // How many names Rename tries before it gives up.
  static constexpr int kRenameTries = 100;

 private:
  ActionOutcome Delete(const std::string& listed_path, const platform::NativePath& path,
                       platform::HeldEntry& entry);
  ActionOutcome Rename(const std::string& listed_path, const platform::NativePath& path,
                       platform::HeldEntry& entry);
  ActionOutcome Quarantine(const std::string& listed_path, const platform::NativePath& path,
                           std::uint32_t attributes);

  platform::Files& files_;
  quarantine::QuarantineStore* store_;
};

// What Rename appends to a name at attempt `attempt` (1 for the first): ".velmora", then
// ".velmora2", ".velmora3" ...; and the name it then tries.
std::string RenamedEnding(int attempt);
std::u16string RenamedName(const std::u16string& name, int attempt);

}  // namespace velmora::actions

#endif  // VELMORA_ACTIONS_FILE_THREAT_ACTIONS_H_
