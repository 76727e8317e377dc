// The korv program.
#include "startup.h"

int main(int argc, char** argv) {
  PrepareProcess();
  return RunKorv(argc, argv);
}
