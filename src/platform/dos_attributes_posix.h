#ifndef VELMORA_PLATFORM_DOS_ATTRIBUTES_POSIX_H_
#define VELMORA_PLATFORM_DOS_ATTRIBUTES_POSIX_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// How a symbolic link is read: as the entry it is, or through to what it points at.
enum class LinkReading {
  // The link's own word, as a search that does not follow links lists it: directory when it
  // points at one (else archive), hidden when its name starts with ".", and the reparse-point
  // bit. Links keep no extended attributes of their own.
  kOwnWord,
  // Its target's word plus the reparse-point bit; a dangling link counts as a file.
  kTargetWord,
};

// The attribute word of the entry at `path`, with the platform's bit values: the word the
// platform's own attribute query answers for that file when it runs over this file system
// (as Wine's does), so that both builds of a program print the same word for it. Directory
// 16 or archive 32 by the entry's type, read-only when no one may write it, hidden when the
// name starts with "." (but "." and ".." themselves are not hidden), and the hidden and system
// bits of the "user.DOSATTRIB" extended attribute as Wine and Samba write it. On vfat the word
// the file system keeps is taken whole (the directory bit still follows the real type).
// kInvalidAttributes when the entry cannot be examined.
std::uint32_t ReadDosAttributes(const std::string& path);

// The same word for the entry `name` of the open directory `directory_fd`, whose full path is
// `path` (a label: it is never handed to the kernel when the directory is given). The kernel
// then resolves one name instead of every component of the path, which halves what a word
// costs in a deep tree and works at any depth. `error`, when given, receives the reason
// (an errno value) the word could not be read, or 0: with kInvalidAttributes the entry could
// not be examined at all; with a word, its stored value could not be read and the word holds
// only what the entry's type and permissions tell.
std::uint32_t ReadDosAttributesAt(int directory_fd, const char* name, const std::string& path,
                                  LinkReading links = LinkReading::kTargetWord,
                                  int* error = nullptr);

// The word at the start of a "user.DOSATTRIB" value: "0x" and hexadecimal digits, which both
// Wine's plain text and Samba's binary record begin with. Empty when there is none.
std::optional<std::uint32_t> ParseDosAttribValue(std::string_view value);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_DOS_ATTRIBUTES_POSIX_H_
