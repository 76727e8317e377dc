// The game load's first step over and over, for the tests: the game's files
// taken with LockGameFile and let go again with UnlockGameFile, as a load
// that ends before the RAM does. Run under the preloaded flock that fails,
// each round is the lock step of a load where no lock can be had.
//
//   korv_lock_rounds GAME RAM STOP
//
// runs rounds on the game file GAME and the RAM file RAM until the file STOP
// exists, then prints how many it ran.
#include "gamelock.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s GAME RAM STOP\n", argv[0]);
    return 2;
  }
  const QString game = QString::fromLocal8Bit(argv[1]), ram = QString::fromLocal8Bit(argv[2]);
  long rounds = 0;
  do {
    for (int i = 0; i < 100; ++i, ++rounds) {
      LockGameFile(game, ram);
      UnlockGameFile();
    }
  } while (::access(argv[3], F_OK) != 0);
  std::printf("%ld\n", rounds);
  return 0;
}
