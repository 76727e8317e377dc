// A named pipe in a test folder, held open at both ends by the test, so code
// that opens it by mistake finds a writer and does not wait for one forever.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

class TOpenFifo {
 public:
  explicit TOpenFifo(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    if (::mkfifo(name.constData(), 0644) == 0) fd_ = ::open(name.constData(), O_RDWR | O_NONBLOCK);
  }
  ~TOpenFifo() {
    if (fd_ >= 0) ::close(fd_);
  }
  TOpenFifo(const TOpenFifo&) = delete;
  TOpenFifo& operator=(const TOpenFifo&) = delete;
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
