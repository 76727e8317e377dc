/*
 * Keeps a per-thread stack of byte budgets: construction pushes onto the thread-local current and
 * destruction restores outer_, so budgets must end in reverse order. Charge and Refund touch only
 * the innermost.
 */
#include "membudget.h"

#include "exceptions.h"

namespace {
thread_local TMemoryBudget* current = nullptr;
}

TMemoryBudget::TMemoryBudget(int64_t limit, QString what) : limit_(limit), what_(std::move(what)), outer_(current) {
  current = this;
}

TMemoryBudget::~TMemoryBudget() { current = outer_; }

QString TMemoryBudget::Place() const {
  if (component_ && !component_->objectName().isEmpty()) return component_->objectName();
  return place_;
}

void TMemoryBudget::Charge(int64_t bytes) {
  TMemoryBudget* b = current;
  if (!b || bytes <= 0) return;
  // Comparing against the room left avoids computing used_ + bytes; a refused charge leaves used_
  // unchanged.
  if (bytes > b->limit_ - b->used_) {
    throw EOutOfResources(QString("The %1 needs more memory than its budget of %2 MB: it ran out at %3, asking for %4 bytes")
                              .arg(b->what_)
                              .arg(b->limit_ >> 20)
                              .arg(b->Place())
                              .arg(bytes));
  }
  b->used_ += bytes;
}

void TMemoryBudget::Refund(int64_t bytes) {
  if (TMemoryBudget* b = current; b && bytes > 0) b->used_ -= std::min(bytes, b->used_);
}
