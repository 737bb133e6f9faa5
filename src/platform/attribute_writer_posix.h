#ifndef VELMORA_PLATFORM_ATTRIBUTE_WRITER_POSIX_H_
#define VELMORA_PLATFORM_ATTRIBUTE_WRITER_POSIX_H_

#include <cstdint>
#include <string>

#include "platform/attribute_writer.h"

namespace velmora::platform {

class PosixFileSystem;

// Writes the bits where ReadDosAttributes reads them: on vfat the read-only, hidden, system
// and archive bits through the FAT attribute ioctl; elsewhere the hidden and system bits into
// the "user.DOSATTRIB" extended attribute in the plain form Wine writes, keeping the other
// stored bits (read-only, archive and directory follow the file itself there). A value in
// Samba's binary record is left alone (rewriting part of it could leave a record Samba
// misreads), and so is anything but a regular file or a directory: a link is never written
// through.
//
// The entry is opened by its name relative to its folder's handle, without following a link,
// and written through that open entry. Given a walk, only an entry of a folder on the walk's
// current descent is written, and only when that folder lies inside the walk's start: nothing
// outside the tree a user named is ever changed, whatever links the walk took.
class PosixAttributeWriter : public AttributeWriter {
 public:
  // Opens the entry's folder by its path.
  PosixAttributeWriter() = default;
  explicit PosixAttributeWriter(PosixFileSystem& walk) : walk_(&walk) {}

  std::string SetAttributes(const std::string& path, std::uint32_t attributes) override;

 private:
  PosixFileSystem* walk_ = nullptr;
};

// Writes as above, to the entry `name` of the open directory `directory_fd`.
std::string SetDosAttributesAt(int directory_fd, const char* name, std::uint32_t attributes);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_ATTRIBUTE_WRITER_POSIX_H_
