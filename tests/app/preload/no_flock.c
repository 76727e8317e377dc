/* Preloaded into the program by tests: a file system that keeps no locks, as
   an NFS mount without a lock manager, where every flock fails with ENOLCK.

   KORV_TEST_FLOCK_SLOW_CALL=n with KORV_TEST_FLOCK_SLOW_MS=ms: the n-th call
   of the process (counted from 1) takes ms milliseconds to fail, as a lock
   request to a server that does not answer times out. With
   KORV_TEST_FLOCK_SLOW_MARK=file, that file is made as the slow call begins,
   for a test that acts meanwhile. */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long EnvNumber(const char* name) {
  const char* value = getenv(name);
  return value ? strtol(value, NULL, 10) : 0;
}

static void SlowDown(void) {
  static int calls;
  const int call = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
  if (call != EnvNumber("KORV_TEST_FLOCK_SLOW_CALL")) return;
  const char* mark = getenv("KORV_TEST_FLOCK_SLOW_MARK");
  if (mark) {
    const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  const long ms = EnvNumber("KORV_TEST_FLOCK_SLOW_MS");
  struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  SlowDown();
  errno = ENOLCK;
  return -1;
}
