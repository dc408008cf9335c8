/*
 * Checks how showMessageBox turns a message into a QMessageBox and the user's answer into a
 * MessageResult. Each test first hands answerNextMessageBox a callback, then calls showMessageBox,
 * which returns once the callback has answered the box. The order matters: with no callback
 * waiting, nothing would answer. What the callback copies into the test's locals is checked after
 * the return.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "platform/qt/message_box.h"
#include "platform/qt/tests/qt_test_support.h"

namespace murivane::qt {
namespace {

using testing::answerNextMessageBox;

TEST(MessageBoxTest, ErrorReportHasItsIconCaptionAndOneOk) {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  // Starts at a value other than the expected one, so the check fails if the callback never ran.
  Qt::TextFormat format = Qt::RichText;
  answerNextMessageBox([&](QMessageBox& box) {
    caption = box.windowTitle();
    text = box.text();
    icon = box.icon();
    buttons = static_cast<int>(box.buttons().size());
    format = box.textFormat();
    // With Ok as the sole button, Qt lets Escape press it, so the result is Ok and not Cancel.
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  const auto result = showMessageBox(
      {"Murivane V1", "Cannot open file <b>a</b>.jpg.", MessageIcon::Error, MessageButtons::Ok});
  EXPECT_EQ(result, MessageResult::Ok);
  EXPECT_EQ(caption, "Murivane V1");
  EXPECT_EQ(text, "Cannot open file <b>a</b>.jpg.");
  // Plain text keeps a file name holding <b> literal instead of turning it into bold type.
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

struct Answer {
  int key;
  MessageResult expected;
};

class ConfirmTest : public ::testing::TestWithParam<Answer> {};

TEST_P(ConfirmTest, OkIsTheDefaultAndEscCancels) {
  QString text;
  answerNextMessageBox([&](QMessageBox& box) {
    text = box.text();
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
    QTest::keyClick(&box, static_cast<Qt::Key>(GetParam().key));
  });
  const auto result =
      showMessageBox({"Confirm", "The directory list has changed..\rUpdate your list ?",
                      MessageIcon::Question, MessageButtons::OkCancel});
  EXPECT_EQ(result, GetParam().expected);
  // The lone \r in the message reaches the box as \n.
  EXPECT_EQ(text, "The directory list has changed..\nUpdate your list ?");
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfirmTest,
                         ::testing::Values(Answer{Qt::Key_Return, MessageResult::Ok},
                                           Answer{Qt::Key_Escape, MessageResult::Cancel}));

TEST(MessageBoxTest, ClosingAQuestionAnswersCancel) {
  answerNextMessageBox([](QMessageBox& box) { box.close(); });
  EXPECT_EQ(showMessageBox({"Confirm", "?", MessageIcon::Question, MessageButtons::OkCancel}),
            MessageResult::Cancel);
}

TEST(MessageBoxTest, PlainMessageHasNoIcon) {
  // Starts as Critical because NoIcon is the expected value here.
  QMessageBox::Icon icon = QMessageBox::Critical;
  answerNextMessageBox([&](QMessageBox& box) {
    icon = box.icon();
    box.button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(showMessageBox({"Murivane V1", "Image format not recognised."}), MessageResult::Ok);
  EXPECT_EQ(icon, QMessageBox::NoIcon);
}

}  // namespace
}  // namespace murivane::qt
