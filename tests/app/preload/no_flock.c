/* Preloaded into the program by tests: a file system that keeps no locks, as
   an NFS mount without a lock manager, where every flock fails with ENOLCK. */
#include <errno.h>

int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  errno = ENOLCK;
  return -1;
}
