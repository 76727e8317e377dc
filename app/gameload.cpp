// The game load: from the chosen game file to a running machine, with the
// progress window showing the steps.
#include "debfrm.h"
#include "binding.h"
#include "filelookup.h"
#include "gamelock.h"
#include "fruitworkspace.h"
#include "gamefile.h"
#include "gamestate.h"
#include "layoutfile.h"
#include "paninput.h"
#include "mainform.h"
#include "msgbox.h"
#include "progress.h"
#include "ramfile.h"
#include "romfiles.h"
#include "qor.h"
#include "snd7759.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kFilenameProblem = QStringLiteral("Filename Problem");
const QString kCannotOpenGame = QStringLiteral("Cannot Open Game");

void SetProgress(const QString* what, int total) {
  if (!ProgressForm) return;
  if (what) ProgressForm->SetWhat(*what);
  if (total >= 0) ProgressForm->SetTotal(total);
}

}  // namespace

bool TMainForm::RefuseSecondGame() {
  if (!RomImage) return false;
  MessageBox(QStringLiteral("Game already loaded. Quit and restart"), kCannotOpenGame,
             TMsgIcon::Exclamation);
  return true;
}

void TMainForm::MenuFOpenClick() {
  if (RefuseSecondGame()) return;
  openDialog_->setWindowTitle(QStringLiteral("Load Game File"));
  openDialog_->setNameFilter(QStringLiteral("QOR Game File (*.qor *.QOR)"));
  openDialog_->setDefaultSuffix(QStringLiteral("QOR"));
  const bool accepted = openDialog_->exec() == QDialog::Accepted;
  // Enter on a typed name closes the dialog with the name completer's list of
  // suggestions still up; nothing of the dialog may stay on screen.
  for (QCompleter* completer : openDialog_->findChildren<QCompleter*>())
    if (QWidget* popup = completer->popup(); popup->isVisible()) popup->hide();
  if (!accepted) return;
  const QStringList chosen = openDialog_->selectedFiles();
  if (chosen.isEmpty()) return;
  OpenGame(chosen.first());
}

void TMainForm::OpenGame(const QString& fileName) {
  if (RefuseSecondGame()) return;
  const QFileInfo game(fileName);
  // The game's files are written at exit by the one copy that has it open:
  // its game file, and its RAM file, which another game file may share. Both
  // are held before anything of the game is read, so what the load reads is
  // what no other copy writes.
  const QString ramFile = RamFileName(game.absoluteFilePath());
  if (const TGameLock lock = LockGameFile(game.absoluteFilePath(), ramFile); lock != TGameLock::Taken) {
    const QString busy = lock == TGameLock::GameElsewhere ? game.absoluteFilePath() : LookupFileName(ramFile);
    MessageBox(QStringLiteral("%1 is open in another copy of the program").arg(QDir::toNativeSeparators(busy)),
               kCannotOpenGame, TMsgIcon::Exclamation);
    return;
  }
  // The names in the game file are resolved against its folder.
  QDir::setCurrent(game.absolutePath());

  if (ProgressForm) {
    ProgressForm->ShowNow();
    ProgressForm->SetWhat(QStringLiteral("Loading Game"));
    ProgressForm->SetTotal(0);
    ProgressForm->SetCurrent(0);
  }
  GameFileName = game.absoluteFilePath();
  // However the load ends, the progress window goes, and this copy lets go of
  // what it will not write at exit: a game file it did not read as one, and a
  // RAM file it did not read (the load ended before the RAM: no program ROM,
  // a missing one, a step that failed).
  bool ramRead = false;
  const auto endLoad = [&ramRead] {
    if (!GameFileLoaded)
      UnlockGameFile();
    else if (!ramRead)
      UnlockRamFile();
    if (ProgressForm) ProgressForm->hide();
  };
  struct TAtEnd {
    const decltype(endLoad)& end;
    ~TAtEnd() { end(); }
  } atEnd{endLoad};

  TGameFileNames names;
  {
    // A refused file is let go before its message is shown: a second copy
    // that opens it meanwhile is told why it cannot be opened, not that it is
    // open here.
    const TMessageBoxHold refusal;
    if (!LoadGameFile(GameFileName, names)) {
      endLoad();
      return;
    }
  }
  const QString &prog1 = names.Prog1, &prog2 = names.Prog2, &sound = names.Sound, &layout = names.Layout;

  const QString loadingLayout = QStringLiteral("Loading Layout");
  SetProgress(&loadingLayout, 25);
  if (!layout.isEmpty()) {
    if (FileExists(layout)) {
      TLayoutTarget target;
      target.Workspace = FruitWorkspace();
      target.Window = this;
      target.ReelMask = &cnvMaskPicture_;
      target.Progress.SetStatus = [](const QString& text) {
        if (ProgressForm) ProgressForm->SetWhat(text);
      };
      target.Progress.SetPosition = [](int percent) {
        if (ProgressForm) ProgressForm->SetCurrent(percent);
      };
      target.WireForPlay = [this] { panelInput_->WireForPlay(); };
      LoadLayoutFile(layout, target);
      // Bound whatever the read did: the components it made before a failure too.
      BindLayout(FruitWorkspace());
    } else {
      MessageBox(QStringLiteral("Invalid Layout Name"), kFilenameProblem, TMsgIcon::Error);
    }
  }

  SetProgress(nullptr, 50);
  if (!sound.isEmpty()) {
    if (FileExists(sound)) {
      const std::string problem = LoadSoundRom(LookupFileName(sound.toStdString()), [](int32_t position) {
        if (!ProgressForm) return;
        ProgressForm->SetWhat(QString::fromLatin1(kSoundLoadingText));
        ProgressForm->SetCurrent(position);
      });
      if (!problem.empty()) MessageBox(QString::fromStdString(problem), ApplicationTitle(), TMsgIcon::Error);
    } else {
      MessageBox(QStringLiteral("Invalid Sound ROM Name"), kFilenameProblem, TMsgIcon::Error);
    }
  }

  const QString loadingRoms = QStringLiteral("Loading Program ROMS");
  SetProgress(&loadingRoms, 75);
  if (!prog1.isEmpty() || !prog2.isEmpty()) {
    QStringList roms;
    bool failed = false;
    const struct {
      const QString& name;
      const char* message;
    } keys[] = {{prog1, "Invalid Program ROM (1) Name"}, {prog2, "Invalid Program ROM (2) Name"}};
    {
      // No program ROM read, no RAM read: the RAM file is let go before the
      // message, so a copy on a game file that shares it can open that one.
      const TMessageBoxHold missing;
      for (const auto& key : keys) {
        if (key.name.isEmpty()) continue;
        if (FileExists(key.name)) {
          roms << key.name;
        } else {
          MessageBox(QString::fromLatin1(key.message), kFilenameProblem, TMsgIcon::Error);
          failed = true;
        }
      }
      if (failed) UnlockRamFile();
    }
    if (!failed) {
      std::sort(roms.begin(), roms.end(),
                [](const QString& a, const QString& b) { return QString::localeAwareCompare(a.toUpper(), b.toUpper()) < 0; });
      LoadProgramROMs(roms);
      if (DebugForm) DebugForm->UpdateDisplay();
    }
  }

  // Read through the lock taken at the start, where one is held.
  ramRead = LoadRAMFile(GameFileName, HeldRamFile());

  if (ProgressForm) ProgressForm->hide();
  if (!prog1.isEmpty() || !prog2.isEmpty()) {
    if (DebugForm) DebugForm->BtnRunClick();
  }
}
