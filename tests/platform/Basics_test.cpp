// Prompter defaults and the field record.
#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "platform/FieldRecord.h"
#include "platform/Prompter.h"
#include "platform/AppState.h"

namespace {

using rv::MsgAnswer;
using rv::MsgButtons;

// The answer is the button at index defaultButton in the set, so YesNoCancel with 2 gives Cancel.
// An index past the end, such as 5 for YesNo, falls back to the first button, Yes.
TEST(Prompter, DefaultAnswerFollowsTheDefaultButton) {
  struct Case {
    MsgButtons buttons;
    int defaultButton;
    MsgAnswer expected;
  } cases[] = {
      {MsgButtons::Ok, 0, MsgAnswer::Ok},
      {MsgButtons::OkCancel, 1, MsgAnswer::Cancel},
      {MsgButtons::YesNo, 0, MsgAnswer::Yes},
      {MsgButtons::YesNo, 1, MsgAnswer::No},
      {MsgButtons::YesNoCancel, 2, MsgAnswer::Cancel},
      {MsgButtons::RetryCancel, 0, MsgAnswer::Retry},
      {MsgButtons::AbortRetryIgnore, 2, MsgAnswer::Ignore},
      {MsgButtons::YesNo, 5, MsgAnswer::Yes},  // out of range: first button
  };
  for (const Case& c : cases) {
    rv::MessageBox box;
    box.buttons = c.buttons;
    box.defaultButton = c.defaultButton;
    EXPECT_EQ(rv::defaultAnswer(box), c.expected) << int(c.buttons) << "/" << c.defaultButton;
    // The silent default prompter answers the same.
    EXPECT_EQ(rv::prompter().ask(box), c.expected);
  }
}

TEST(Prompter, ShowMessageUsesTheApplicationTitleUnlessGiven) {
  // p answers the first box with its one queued No. The second box's No comes from button 1 of
  // YesNo. boxes() keeps both in order, and the first is titled kAppTitle because no title was
  // given.
  testenv::ScriptedPrompter p{MsgAnswer::No};
  testenv::ScopedPrompter use(p);
  EXPECT_EQ(rv::showMessage(QStringLiteral("続けますか？"), rv::MsgIcon::Question,
                            MsgButtons::YesNo),
            MsgAnswer::No);
  EXPECT_EQ(rv::showMessage(QStringLiteral("b"), rv::MsgIcon::Error, MsgButtons::YesNo, 1,
                            QStringLiteral("T")),
            MsgAnswer::No);  // queue empty: default button 1
  ASSERT_EQ(p.boxes().size(), 2);
  EXPECT_EQ(p.boxes()[0].title, rv::kAppTitle);
  EXPECT_EQ(p.boxes()[0].icon, rv::MsgIcon::Question);
  EXPECT_EQ(p.lastBox().title, QStringLiteral("T"));
  EXPECT_TRUE(p.containsText(QStringLiteral("続けます")));
}

// A name that differs only in case replaces the value but keeps the first spelling, so the count
// stays 2 and Name(1) is still "RaceKey". Names are numbered from 1: indexes 0 and 3 lie outside
// and give an empty string, as does an unknown name.
TEST(FieldRecord, NamesMatchWithoutRegardToCase) {
  rv::FieldRecord r;
  r.SetValue(QStringLiteral("RaceKey"), QStringLiteral("05241101"));
  r.SetValue(QStringLiteral("馬番"), QStringLiteral("03"));
  r.SetValue(QStringLiteral("RACEKEY"), QStringLiteral("05241102"));
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Name(1), QStringLiteral("RaceKey"));
  EXPECT_EQ(r.Value(QStringLiteral("racekey")), QStringLiteral("05241102"));
  EXPECT_EQ(r.Name(3), QString());
  EXPECT_EQ(r.Name(0), QString());
  EXPECT_EQ(r.Value(QStringLiteral("missing")), QString());
}

}  // namespace
