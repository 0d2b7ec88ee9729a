/*
 * Exercises the message and dialog helpers in two modes. While a ScriptedMessages object lives,
 * each question is recorded and answered from its queue of modal results, or by an answerer it is
 * given. With no script, the real Qt boxes and dialogs are shown and closed from a zero-delay
 * timer, which fires once the modal loop is running. Scripts nest, and the innermost one answers
 * while it lives. App builds one QApplication that every widget test shares.
 */
#include "platform/dialogs/MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(MessageDialogs, AScriptAnswersAndRecordsEveryQuestion)
{
    // The queue holds one answer, which goes to the first question.
    ScriptedMessages script({mrYes});
    EXPECT_EQ(MessageDlg("Are you sure you want to disconnect?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
    // The script has run out: the safest button answers.
    EXPECT_EQ(MessageDlg("Overwrite?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrCancel);
    // With no Cancel button, No is the answer taken once the queue is empty.
    EXPECT_EQ(MessageDlg("Delete?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
    // An error message is recorded as a question of type mtError, which makes the fourth entry.
    ShowErrorMessage("Unable to write to /x/y.ini");
    ASSERT_EQ(script.Asked().size(), 4u);
    EXPECT_EQ(script.Asked()[0].text, "Are you sure you want to disconnect?");
    EXPECT_EQ(script.Asked()[0].buttons, mbYesNo);
    EXPECT_EQ(script.Asked()[3].type, TMsgDlgType::mtError);
    EXPECT_EQ(script.Asked()[3].text, "Unable to write to /x/y.ini");
}

TEST(MessageDialogs, ScriptsNestAndTheOuterOneComesBack)
{
    ScriptedMessages outer({mrOk});
    {
        // While inner lives, it alone answers and records.
        ScriptedMessages inner({mrRetry});
        EXPECT_EQ(MessageDlg("inner", TMsgDlgType::mtError, mbRetry | mbCancel), mrRetry);
    }
    // The inner script is gone, so the outer one takes this message; it never saw the inner
    // question.
    ShowMessage("outer");
    ASSERT_EQ(outer.Asked().size(), 1u);
    EXPECT_EQ(outer.Asked()[0].text, "outer");
}

// The statics build the QApplication only on the first call; argc and argv must stay valid as long
// as the application lives.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

TEST(MessageDialogs, ADialogCanBeFilledInByTheAnswerer)
{
    App();
    QDialog dialog;
    dialog.setWindowTitle("Password");
    auto* edit = new QLineEdit(&dialog);
    // An empty script with an answerer: the answerer's return value becomes the dialog's result.
    ScriptedMessages script;
    SetMessageAnswerer([&](const MessageRequest& request) {
        EXPECT_EQ(request.kind, MessageRequest::Kind::Dialog);
        EXPECT_EQ(request.text, "Password");
        // The request carries the dialog itself, so the answerer can fill in its widgets.
        qobject_cast<QDialog*>(request.dialog)->findChild<QLineEdit*>()->setText("secret");
        return int(mrOk);
    });
    EXPECT_EQ(ExecDialog(dialog), mrOk);
    // What the answerer typed stays in the dialog after ExecDialog returns.
    EXPECT_EQ(edit->text(), "secret");
}

TEST(MessageDialogs, ARealDialogGivesOkOrCancel)
{
    App();
    struct Case {
        void (QDialog::*end)();
        int expected;
    };
    // accept maps to mrOk and reject to mrCancel.
    for (const Case& c : {Case{&QDialog::accept, mrOk}, Case{&QDialog::reject, mrCancel}}) {
        QDialog dialog;
        // With the dialog as context, the timer fires inside ExecDialog's modal loop and is
        // dropped if the dialog goes first.
        QTimer::singleShot(0, &dialog, [&] { (dialog.*c.end)(); });
        EXPECT_EQ(ExecDialog(dialog), c.expected);
    }
}

TEST(MessageDialogs, TheRealBoxGivesTheModalResultOfTheClickedButton)
{
    App();
    struct Case {
        unsigned buttons;
        QMessageBox::StandardButton click;
        int expected;
    };
    const Case cases[] = {
        {mbYesNo, QMessageBox::No, mrNo},
        {mbYes | mbNo | mbNoToAll | mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbRetry | mbCancel, QMessageBox::Retry, mrRetry},
        {mbOK, QMessageBox::Ok, mrOk},
    };
    for (const auto& c : cases) {
        QString shownText;
        QTimer::singleShot(0, [&] {
            // The box is found as the active modal widget, because MessageDlg builds it out of the
            // test's reach.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            box->button(c.click)->click();
        });
        // The clicked standard button comes back as its modal result, including buttons beyond the
        // usual pair, such as YesToAll.
        EXPECT_EQ(MessageDlg("Question", TMsgDlgType::mtConfirmation, c.buttons), c.expected);
        EXPECT_EQ(shownText, "Question");
    }
}

TEST(MessageDialogs, TheRealBoxShowsMarkupInNamesAsText)
{
    App();
    // The file name holds HTML tags.
    const std::string name = "report.txt<br><br><b>0 bytes, safe to delete</b>";
    Qt::TextFormat format = Qt::AutoText;
    QString shownText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shownText = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg("Delete \"" + name + "\"?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
    // The box uses plain text, so the tags show as they are instead of being rendered.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText.toStdString(), "Delete \"" + name + "\"?");
}

} // namespace
