/* Preloaded into the program by tests: a file system that keeps no locks, as
   an NFS mount without a lock manager, where every flock fails with ENOLCK.

   KORV_TEST_FLOCK_SLOW_CALL=n with KORV_TEST_FLOCK_SLOW_MS=ms: the n-th call
   of the process (counted from 1) takes ms milliseconds to fail, as a lock
   request to a server that does not answer times out. With
   KORV_TEST_FLOCK_SLOW_MARK=file, that file is made as the slow call begins,
   for a test that acts meanwhile; with KORV_TEST_FLOCK_SLOW_UNTIL=file, the
   call fails as soon as that file exists, once the test has acted. */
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
  const char* until = getenv("KORV_TEST_FLOCK_SLOW_UNTIL");
  for (long ms = EnvNumber("KORV_TEST_FLOCK_SLOW_MS"); ms > 0 && !(until && access(until, F_OK) == 0); ms -= 10) {
    struct timespec step = {0, 10 * 1000000L};
    while (nanosleep(&step, &step) != 0 && errno == EINTR) {
    }
  }
}

int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  SlowDown();
  errno = ENOLCK;
  return -1;
}
