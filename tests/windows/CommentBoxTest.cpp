// The comment strip: the ten-character comment box, the save group, and the keys of the
// main window while the comment box has the focus.
#include "display/PictureBox.h"
#include "support/Form1Fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

class CommentBox : public Form1Fixture {};

TEST_F(CommentBox, AnEleventhCharacterBeepsAndIsCutAway) {
    ASSERT_TRUE(start());
    ui(form).Text1->setFocus();
    QTest::keyClicks(ui(form).Text1, "abcdefghij");
    EXPECT_EQ(fake.messages.beeps, 0);
    QTest::keyClicks(ui(form).Text1, "k");
    EXPECT_EQ(ui(form).Text1->text(), "abcdefghij");
    EXPECT_EQ(ui(form).Text1->cursorPosition(), 10);
    EXPECT_EQ(fake.messages.beeps, 1);

    // Inserted in the middle, the characters after the tenth are lost; counted as
    // characters, not bytes.
    ui(form).Text1->setText(QStringLiteral("日本語のコメン"));
    ui(form).Text1->setCursorPosition(2);
    ui(form).Text1->insert(QStringLiteral("ですね!"));
    EXPECT_EQ(ui(form).Text1->text(), QStringLiteral("日本ですね!語のコメ"));
    EXPECT_EQ(fake.messages.beeps, 2);
}

// However text comes into the box (pasted, dropped, typed or set), a line break, a tab or
// another control character in it becomes a space there and then.
TEST_F(CommentBox, ControlCharactersBecomeSpacesWhereverTheTextComesFrom) {
    ASSERT_TRUE(start());
    QLineEdit* box = ui(form).Text1;
    box->setFocus();
    const struct {
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        {u"A1\n", u"A1 "},
        {u"a\r\nb", u"a  b"},
        {u"x\ty", u"x y"},
        {u"\u2028q\u0085", u" q "},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().constData());
        // Pasted (Shift+Insert and the box's own menu take this way).
        box->clear();
        QGuiApplication::clipboard()->setText(text);
        box->paste();
        EXPECT_EQ(box->text(), QString::fromUtf16(c.shown));
        // Dropped text and text put in by the program are inserted or set.
        box->clear();
        box->insert(text);
        EXPECT_EQ(box->text(), QString::fromUtf16(c.shown));
        box->setText(text);
        EXPECT_EQ(box->text(), QString::fromUtf16(c.shown));
    }
    // The caret stays where the text went in, and the ten-character rule still holds.
    box->setText(QStringLiteral("abcd"));
    box->setCursorPosition(2);
    box->insert(QStringLiteral("\n\n"));
    EXPECT_EQ(box->text(), QStringLiteral("ab  cd"));
    EXPECT_EQ(box->cursorPosition(), 4);
    box->setText(QStringLiteral("abcdefghi\tjk"));
    EXPECT_EQ(box->text(), QStringLiteral("abcdefghi "));
}

TEST_F(CommentBox, TakingTheFocusSelectsTheWholeComment) {
    ASSERT_TRUE(start());
    ui(form).Text1->setText("A12");
    ui(form).chkAI->setFocus();
    ui(form).Text1->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(ui(form).Text1->selectedText(), "A12");
    QTest::keyClicks(ui(form).Text1, "B");
    EXPECT_EQ(ui(form).Text1->text(), "B");
}

TEST_F(CommentBox, SaveGroupIsEnabledAndDisabledTogether) {
    writeIni("[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/grab\n");
    ASSERT_TRUE(start());
    QList<QObject*> group{ui(form).Command1, ui(form).rsave, ui(form).Topen, ui(form).mnurSnP,
                          ui(form).mnuSnP};
    const auto enabled = [](QObject* o) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            return w->isEnabled();
        }
        return qobject_cast<QAction*>(o)->isEnabled();
    };
    for (QObject* o : group) {
        EXPECT_FALSE(enabled(o)) << o->objectName().toStdString();
    }
    Form1TestAccess::SetSaveGroupEnabled(*form, true);
    for (QObject* o : group) {
        EXPECT_TRUE(enabled(o)) << o->objectName().toStdString();
    }
    Form1TestAccess::SetSaveGroupEnabled(*form, false);
    for (QObject* o : group) {
        EXPECT_FALSE(enabled(o)) << o->objectName().toStdString();
    }
}

TEST_F(CommentBox, MenuShortcutsWinOverTheCommentBoxsEditingKeys) {
    ASSERT_TRUE(start());
    form->activateWindow();
    ui(form).Text1->setFocus();
    ui(form).Text1->setText("A1");
    fake.clipboard.bitmap = true;
    fake.clipboard.image = QImage(70, 50, QImage::Format_RGB32);
    fake.clipboard.image.fill(Qt::green);
    QTest::keyClick(ui(form).Text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(settings.ImageSource, 2); // the image was pasted ...
    EXPECT_EQ(ui(form).Picture2->size(), QSize(70, 50));
    EXPECT_EQ(ui(form).Text1->text(), "A1"); // ... and nothing went into the box

    // A key no menu item claims stays with the box.
    ui(form).Text1->selectAll();
    QTest::keyClick(ui(form).Text1, Qt::Key_Backspace);
    EXPECT_EQ(ui(form).Text1->text(), "");
}

TEST_F(CommentBox, AltATicksAutoIncrementFromAnywhereInTheWindow) {
    ASSERT_TRUE(start());
    form->activateWindow();
    ui(form).Text1->setFocus();
    EXPECT_FALSE(ui(form).chkAI->isChecked());
    QTest::keyClick(ui(form).Text1, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(ui(form).chkAI->isChecked());
    QTest::keyClick(ui(form).chkAI, Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(ui(form).chkAI->isChecked());
    EXPECT_EQ(ui(form).Text1->text(), "");
}

} // namespace
