// A memory budget for one job that builds many pictures from a file (a layout
// read): each piece is charged before its memory is taken, and the charge
// that would pass the budget is refused with a message naming the budget, the
// place it ran out at and the size asked for. The budget in force is the innermost one alive on
// this thread; with none, charges cost nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class TMemoryBudget {
 public:
  // what: the job's name in the refusal ("layout").
  TMemoryBudget(int64_t limit, QString what);
  ~TMemoryBudget();
  TMemoryBudget(const TMemoryBudget&) = delete;
  TMemoryBudget& operator=(const TMemoryBudget&) = delete;

  // Where the next charges go: a place by name, or a component by its name
  // (the fallback while it has none).
  void At(QString place) { place_ = std::move(place), component_ = nullptr; }
  void At(const QWidget* component, QString fallback) { place_ = std::move(fallback), component_ = component; }
  int64_t Used() const { return used_; }
  int64_t Limit() const { return limit_; }

  // On the budget in force: takes bytes from it, or raises EOutOfResources
  // (nothing is taken) when they do not fit; gives bytes back.
  static void Charge(int64_t bytes);
  static void Refund(int64_t bytes);

 private:
  QString Place() const;

  int64_t limit_, used_ = 0;
  QString what_, place_;
  QPointer<const QWidget> component_;
  TMemoryBudget* outer_;
};
