/*
 * Owns one POSIX file descriptor and closes it when destroyed or replaced. Ownership moves only by
 * move, which leaves the source holding -1.
 */
#ifndef VELMORA_PLATFORM_UNIQUE_FD_POSIX_H_
#define VELMORA_PLATFORM_UNIQUE_FD_POSIX_H_

#include <unistd.h>

#include <utility>

namespace velmora::platform {

// Owns a file descriptor (-1 for none) and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // The self-check stops a self-move from closing the descriptor it would then keep.
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  // Gives up ownership without closing; the caller must close the returned descriptor.
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_UNIQUE_FD_POSIX_H_
