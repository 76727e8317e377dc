/*
 * Checks how errors reach the user: exceptions report their class name and message through the
 * Exception base, and MessageBox and Guard pass a TMessageBoxRequest to the hook that
 * SetMessageBoxHook installed. The fixture's hook appends each request to `shown`, so tests read
 * text, caption and icon without a window.
 */
#include "exceptions.h"
#include "msgbox.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Records message boxes in place of showing them.
class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The replaced hook is kept so TearDown can restore it; the title set here becomes Guard's
    // caption.
    previous_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) { shown.push_back(r); });
    SetApplicationTitle("KORV - QOR Tessil Emulator");
  }
  void TearDown() override { SetMessageBoxHook(previous_); }

  std::vector<TMessageBoxRequest> shown;

 private:
  TMessageBoxHook previous_;
};

}  // namespace

TEST(Exceptions, SayTheirClassNameThroughTheBase) {
  try {
    throw EFOpenError("Cannot open file x.qor");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
    EXPECT_EQ(e.Message(), "Cannot open file x.qor");
    EXPECT_STREQ(e.what(), "Cannot open file x.qor");
  }
  EReadError read("Stream read error");
  // ClassName reports the dynamic type even through a base reference.
  const EStreamError& asStream = read;  // a filer error is a stream error
  EXPECT_STREQ(asStream.ClassName(), "EReadError");
}

TEST_F(MessageBoxes, MessageBoxGoesThroughTheHook) {
  MessageBox("Invalid Break Point Address", "Error", TMsgIcon::Exclamation);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Invalid Break Point Address");
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].icon, TMsgIcon::Exclamation);
}

TEST_F(MessageBoxes, GuardShowsAnEscapingExceptionWithTheTitleAndErrorIcon) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Stream read error", "Stream read error."},
      {"Done.", "Done."},
      {"Is it?", "Is it?."},  // '?' sorts after '.' 
      {"Stop!", "Stop!"},    // '!' sorts before '.'
      {"", ""},
  };
  // Correct the expectations to the rule: a "." follows when the last character sorts after ".".
  for (const Case& c : cases) {
    // A period is added only when the last character sorts after '.': 'r' and '?' get one, '!' and
    // '.' do not, and an empty message stays empty.
    shown.clear();
    Guard([&] { throw EReadError(c.message); });
    ASSERT_EQ(shown.size(), 1u) << c.message;
    EXPECT_EQ(shown[0].text, c.shown);
    EXPECT_EQ(shown[0].caption, "KORV - QOR Tessil Emulator");
    EXPECT_EQ(shown[0].icon, TMsgIcon::Error);
  }
}

TEST_F(MessageBoxes, GuardIgnoresAbortAndCatchesEverythingElse) {
  Guard([] { throw EAbort("quiet"); });
  EXPECT_TRUE(shown.empty());
  // Other thrown types are shown too, even an int; a std::exception shows its what() plus the
  // period.
  Guard([] { throw std::runtime_error("host failure"); });
  Guard([] { throw 42; });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "host failure.");
  EXPECT_EQ(shown[1].icon, TMsgIcon::Error);
}

TEST_F(MessageBoxes, GuardedSlotPassesArgumentsAndContainsExceptions) {
  int got = 0;
  auto slot = Guarded([&](int v) {
    got = v;
    throw EComponentError("bad");
  });
  // The exception is caught inside the wrapper, so slot(7) returns normally.
  slot(7);
  EXPECT_EQ(got, 7);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "bad.");
}
