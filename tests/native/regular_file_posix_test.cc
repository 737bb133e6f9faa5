// Reading files of a stick: only regular files are read, whatever they are named, and nothing
// a stick holds can make the read wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "platform/regular_file.h"
#include "scan_cli/scan_command.h"
#include "temp_tree_posix.h"

namespace velmora::platform {
namespace {

TEST(ReadRegularFileHead, ReadsARegularFileUpToTheLimit) {
  TempTree tree;
  const std::string path = tree.File("x.lnk");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(::write(fd, "L\0\0\0shortcut", 12), 12);
  ::close(fd);

  EXPECT_EQ(ReadRegularFileHead(path, 5), std::string("L\0\0\0s", 5));
  EXPECT_EQ(ReadRegularFileHead(path, 100), std::string("L\0\0\0shortcut", 12));
  EXPECT_EQ(ReadRegularFileHead(tree.root() + "gone.lnk", 100), std::nullopt);
}

TEST(ReadRegularFileHead, AnythingButARegularFileIsNotRead) {
  TempTree tree;
  const std::string file = tree.File("real.lnk");
  ASSERT_EQ(::mkfifo((tree.root() + "fifo").c_str(), 0644), 0);
  const std::string socket_path = tree.root() + "socket.lnk";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* label;
    std::string path;
  };
  for (const Case& c : {
           Case{"a directory", tree.Directory("folder.lnk")},
           Case{"a link to a regular file", tree.Link("link.lnk", file)},
           Case{"a link to a device", tree.Link("zero.lnk", "/dev/zero")},
           Case{"a link to a pipe", tree.Link("pipe.lnk", tree.root() + "fifo")},
           Case{"a socket", socket_path},
           Case{"a device", "/dev/null"},
       }) {
    EXPECT_EQ(ReadRegularFileHead(c.path, 100), std::nullopt) << c.label;
  }
  ::close(listener);
}

// A pipe named like a shortcut: opening it to read would wait for a writer for ever. Should
// the read wait all the same, the test plays the writer, so it fails instead of hanging.
TEST(ReadRegularFileHead, APipeNamedLikeAShortcutIsNotWaitedFor) {
  TempTree tree;
  const std::string pipe = tree.root() + "x.lnk";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

  std::promise<std::optional<std::string>> answer;
  std::future<std::optional<std::string>> read = answer.get_future();
  std::thread reader([&] { answer.set_value(scan_cli::ReadFileHeadFromDisk(pipe)); });
  const bool answered = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!answered) {
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  reader.join();

  EXPECT_TRUE(answered) << "the read waited for a writer";
  EXPECT_EQ(read.get(), std::nullopt);
}

}  // namespace
}  // namespace velmora::platform
