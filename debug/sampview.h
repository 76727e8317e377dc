// The sample player: lists every sample decoded from the sound ROM and plays
// any of them by hand through the sound chip's own play and stop, whatever
// the program does meanwhile. Shown modally; the list is rebuilt at every
// showing, so a sound ROM loaded since shows the next time.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TSampleForm;
}

class TSampleForm : public QDialog {
  Q_OBJECT

 public:
  // Sets SampleForm; the destructor clears it.
  explicit TSampleForm(QWidget* parent = nullptr);
  ~TSampleForm() override;

  // Fills the list: one row per sample from 1 to TotalSamples - 1, "ID" in
  // decimal and "Size" the decoded value count as "%08x"; empty before a
  // sound ROM has been loaded.
  void SetupForm();
  // Plays the selected row's sample from its start; nothing without a row.
  void BtnPlayClick();
  // Stops the sample that plays, if any.
  void BtnStopClick();
  // Every way of closing the window stops the sound.
  void CloseMe();


  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::TSampleForm> ui_;
};

// The one sample player of the program, null before it is created.
extern TSampleForm* SampleForm;
