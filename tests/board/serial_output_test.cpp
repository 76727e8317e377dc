// The serial output on standard output never stops or ends the machine:
// a pipe whose reader has gone, or one that takes nothing more, loses the
// line. SIGPIPE keeps its default action here, as in any process that has
// not ignored it, and an alarm ends a test that blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "hrdware.h"

namespace {

// Puts fd in place of standard output for the life of the object.
class TStdoutSwap {
 public:
  explicit TStdoutSwap(int fd) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    dup2(fd, STDOUT_FILENO);
  }
  ~TStdoutSwap() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

class SerialOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_DFL);
    DuartReset();
    alarm(10);
  }
  void TearDown() override { alarm(0); }
};

// The line of a character sent while fds is standard output.
std::string LineThroughPipe(uint8_t character) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  {
    TStdoutSwap swap(fds[1]);
    DuartWrite(3, character);
  }
  close(fds[1]);
  char text[64] = {};
  const ssize_t n = read(fds[0], text, sizeof text - 1);
  close(fds[0]);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST_F(SerialOutputTest, ClosedPipeLosesOnlyItsLines) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  {
    TStdoutSwap swap(fds[1]);
    DuartWrite(3, 0x41);
    DuartWrite(3, 0x42);
  }
  close(fds[1]);
  // Still here, and the next reader gets the next line whole.
  EXPECT_EQ(LineThroughPipe(0x43), "Char transmitted 67\n");
}

TEST_F(SerialOutputTest, FullPipeLosesTheLineWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Fill the pipe, then make its write end blocking again.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  char block[4096] = {};
  while (write(fds[1], block, sizeof block) > 0) {
  }
  fcntl(fds[1], F_SETFL, 0);
  {
    TStdoutSwap swap(fds[1]);
    DuartWrite(3, 0x41);
  }
  // Drain: only the filler is there.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  size_t total = 0;
  ssize_t n;
  bool sawLine = false;
  while ((n = read(fds[0], block, sizeof block)) > 0) {
    total += static_cast<size_t>(n);
    for (ssize_t i = 0; i < n; ++i) sawLine |= block[i] == 'C';
  }
  EXPECT_FALSE(sawLine);
  EXPECT_GT(total, 0u);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
