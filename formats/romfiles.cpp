#include "romfiles.h"

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "cpu.h"
#include "descramble.h"
#include "exceptions.h"
#include "gamestate.h"
#include "msgbox.h"
#include "qor.h"
#include "stream.h"

namespace {

std::vector<uint8_t> ReadWhole(TFileStream& file, int64_t size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
  Descramble(bytes);
  return bytes;
}

}  // namespace

bool LoadProgramROMs(const QStringList& names) {
  if (names.size() > 2) {
    MessageBox(kRomCountText, kRomCountCaption, TMsgIcon::Error);
    return false;
  }
  if (names.isEmpty()) return false;
  BoardCreateImages();

  const bool pair = names.size() == 2;
  std::vector<uint8_t> even, odd;
  try {
    std::vector<std::unique_ptr<TFileStream>> files;
    std::vector<int64_t> sizes;
    for (const QString& name : names) {
      files.push_back(std::make_unique<TFileStream>(name, TFileStream::fmOpenRead));
      sizes.push_back(files.back()->Size());
      if (sizes.back() < 0) throw EReadError(QString("Cannot read file %1").arg(name));
    }
    if (pair && sizes[0] != sizes[1]) {
      MessageBox(kRomSizeText, kRomSizeCaption, TMsgIcon::Error);
      return false;
    }
    // Checked before anything is read, so a file of any size costs nothing.
    if (sizes[0] > (pair ? kRomImageSize / 2 : kRomImageSize)) {
      MessageBox(kRomTooLargeText, kRomSizeCaption, TMsgIcon::Error);
      return false;
    }
    even = ReadWhole(*files[0], sizes[0]);
    if (pair) odd = ReadWhole(*files[1], sizes[1]);
  } catch (const Exception& e) {
    ShowFileError(e);
    return false;
  } catch (const std::exception& e) {
    // Whatever else went wrong, the load goes on without a program.
    MessageBox(QString::fromLatin1(kRomReadFailedText).arg(QString::fromLocal8Bit(e.what())), kRomSizeCaption,
               TMsgIcon::Error);
    return false;
  } catch (...) {
    MessageBox(QString::fromLatin1(kRomReadFailedText).arg(QStringLiteral("unknown error")), kRomSizeCaption,
               TMsgIcon::Error);
    return false;
  }

  if (pair) {
    // Interleaved in place, from the end down, so no byte is overwritten
    // before it is moved.
    const size_t n = even.size();
    even.resize(2 * n);
    for (size_t k = n; k-- > 0;) {
      even[2 * k + 1] = odd[k];
      even[2 * k] = even[k];
    }
  }
  BoardWriteRom(0, even);  // fits: the sizes were checked above
  Prog1FileName = names[0];
  Prog2FileName = pair ? names[1] : QString();
  CpuReset();
  ProgramLoaded = true;
  return true;
}
