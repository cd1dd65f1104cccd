// SPDX-License-Identifier: MIT
// The programs' reads and writes when a signal interrupts them: a read
// that waits for input and a write that waits for room go on once the
// signal's handler has returned.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "programs/stream_calls.h"

namespace {

void on_signal(int) {}

// SIGUSR1 with a handler that returns, without SA_RESTART: a call that
// waits when it arrives fails with EINTR.
struct InterruptingSignal {
  InterruptingSignal() {
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigaction(SIGUSR1, &action, &old);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &old, nullptr); }
  struct sigaction old;
};

// Interrupts `thread` while it waits, then runs `then`.
template <class Then>
std::thread interrupt(pthread_t thread, Then then) {
  return std::thread([thread, then] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(thread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    then();
  });
}

TEST(StreamCalls, AnInterruptedReadGoesOn) {
  InterruptingSignal signal;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* stream = fdopen(fds[0], "rb");
  ASSERT_NE(stream, nullptr);
  std::thread writer = interrupt(pthread_self(), [&] {
    EXPECT_EQ(write(fds[1], "abc", 3), 3);
    close(fds[1]);
  });
  uint8_t buffer[8];
  EXPECT_EQ(lex::read_stream(stream, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
  EXPECT_EQ(lex::read_stream(stream, buffer, sizeof buffer), 0);
  writer.join();
  std::fclose(stream);
}

TEST(StreamCalls, AnInterruptedWriteGoesOn) {
  InterruptingSignal signal;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The pipe full first: the write waits for the reader before it has
  // written anything, so that the signal makes it fail with EINTR.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  std::string held;
  while (write(fds[1], "f", 1) == 1) held += 'f';
  fcntl(fds[1], F_SETFL, 0);
  const std::string text(1 << 16, 'x');
  std::string got;
  std::thread reader = interrupt(pthread_self(), [&] {
    char block[4096];
    ssize_t n;
    while ((n = read(fds[0], block, sizeof block)) > 0) got.append(block, static_cast<size_t>(n));
  });
  EXPECT_TRUE(lex::write_all(fds[1], text.data(), text.size()));
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, held + text);
}

}  // namespace
