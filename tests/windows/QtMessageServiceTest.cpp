// The toolkit's message boxes: the text under the program's title, one OK button, and the
// icon the caller asks for.
#include "platform/QtMessageService.h"
#include "support/Form1Fixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

using testing_support::whenModal;

TEST(QtMessages, ShowTheTextUnderTheTitleWithTheIconAskedFor) {
    const struct {
        const char* name;
        MessageIcon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {"none", MessageIcon::None, QMessageBox::NoIcon},
        {"exclamation", MessageIcon::Exclamation, QMessageBox::Warning},
    };
    // Non-ASCII text checks that the message reaches the box unchanged.
    const QString text =
        QStringLiteral("データファイルがまだ編集中です。メモ帳を終了してください。");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QString shownText;
        // Critical matches neither case, so if no box ever appears this value fails the icon
        // check.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        // Registered before ShowMessage, which blocks on the modal box: the handler records what
        // is shown, then clicks OK so the call can return.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            shownText = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        QtMessageService messages;
        messages.ShowMessage(nullptr, text, kApplicationTitle, c.icon);
        EXPECT_EQ(title, "Linealis");
        EXPECT_EQ(shownText, text);
        EXPECT_EQ(icon, c.shown);
        // Compared as a whole set, so any button besides OK fails.
        EXPECT_EQ(buttons, QMessageBox::Ok);
    }
}

} // namespace
