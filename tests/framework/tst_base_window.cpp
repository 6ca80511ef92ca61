/*
 * Checks how a base window is shown, ended and freed, and how it deals with button grants and
 * failures. The tests of a window's lifetime put it on the heap, watch it through a QPointer and
 * end it in various ways. Where the show blocks in an event loop, the ending is queued beforehand
 * with a zero timer; where deletion is deferred, processDeferredDeletes() carries it out.
 * TfrmHookProbe overrides myAddButtons() to count its calls and then add a button or throw, which
 * shows when the hook runs and what a failure in it does.
 */
#include "MessageBoxRecorder.h"

#include "common/AppError.h"
#include "framework/GrantProvider.h"
#include "framework/ufrmBase.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

void processDeferredDeletes()
{
    // An object passed to deleteLater() is freed when an event loop handles its DeferredDelete
    // event. No loop runs between the steps of a test, so the event is sent by hand, with null
    // standing for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the hook and adds a toolbar button from it, as a descendant might.
class TfrmHookProbe : public TfrmBase
{
public:
    void myAddButtons() override
    {
        ++added;
        // Thrown after the count and before the button is made, so a failing call is counted but
        // adds nothing.
        if (failInHook)
            throw AppError(QStringLiteral("按钮创建失败"));
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("m_LBExtra"));
    }
    int added = 0;
    bool failInHook = false;
};

} // namespace

TEST(BaseWindow, ModalShowReturnsTheResultAndTheWindowIsGone)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmBase *)> finish;
        int expected;
    };
    const Case cases[] = {
        {"done(5)", [](TfrmBase *w) { w->done(5); }, 5},
        {"accept", [](TfrmBase *w) { w->accept(); }, QDialog::Accepted},
        {"close box", [](TfrmBase *w) { w->close(); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = new TfrmBase;
        QPointer<TfrmBase> alive(window);
        bool sawModalState = false;
        // myShowWin() blocks until the window is finished, so the ending has to be queued before
        // the call; the timer fires once the modal loop runs. The state is read first because
        // c.finish() ends it.
        QTimer::singleShot(0, window, [&, window] {
            sawModalState = window->isVisible() && window->shownModally()
                && window->param() == QStringLiteral("1203");
            c.finish(window);
        });
        EXPECT_EQ(window->myShowWin(true, QStringLiteral("1203")), c.expected);
        EXPECT_TRUE(sawModalState);
        // No deferred deletes are processed here: after a modal show the window has to be gone by
        // the time myShowWin() returns.
        EXPECT_TRUE(alive.isNull());
    }
}

TEST(BaseWindow, NonModalShowReturnsAtOnceMaximisedAndClosingFreesIt)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmBase *)> finish;
    };
    const Case cases[] = {
        {"close", [](TfrmBase *w) { w->close(); }},
        {"reject (Escape)", [](TfrmBase *w) { w->reject(); }},
        {"accept", [](TfrmBase *w) { w->accept(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = new TfrmBase;
        QPointer<TfrmBase> alive(window);
        // The call does not wait, so 0 comes back while the window is still open and says nothing
        // about how it will end.
        EXPECT_EQ(window->myShowWin(false, QStringLiteral("7")), 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(window->shownModally());
        EXPECT_EQ(window->param(), QStringLiteral("7"));
        c.finish(window);
        processDeferredDeletes();
        EXPECT_TRUE(alive.isNull());
        // Deleting null does nothing. If the check above failed, this frees the window before the
        // next case.
        delete alive.data();
    }
}

TEST(BaseWindow, DialogRunByAnOpenerStaysForTheOpenerToRead)
{
    auto *dialog = new TfrmBase;
    QPointer<TfrmBase> alive(dialog);
    QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Accepted); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    // Carries out any deletion that finishing the dialog had queued, so the pointer check proves
    // that exec() leaves the dialog to its opener.
    processDeferredDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    delete dialog;
}

TEST(BaseWindow, IsButtonFindsTheCodeAnywhereInAnyCase)
{
    struct Case
    {
        QString buttons;
        QString code;
        bool expected;
    };
    // The code is looked for as plain text, so m_lbsave is found inside m_LBSaveAs. By Qt's rules
    // an empty string is contained in every string, so the false expected for an empty code does
    // not follow from the search itself.
    const Case cases[] = {
        {QStringLiteral("m_LBSave,m_LBAudit"), QStringLiteral("M_LBAUDIT"), true},
        {QStringLiteral("m_LBSaveAs"), QStringLiteral("m_lbsave"), true},
        {QStringLiteral("m_LBSave"), QStringLiteral("m_LBAudit"), false},
        {QString(), QStringLiteral("m_LBSave"), false},
        {QStringLiteral("m_LBSave"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.buttons + QStringLiteral(" / ") + c.code).toStdString());
        TfrmBase window;
        window.setButtons(c.buttons);
        EXPECT_EQ(window.myIsButton(c.code), c.expected);
    }
}

TEST(BaseWindow, AddButtonsRunsOnceAtTheFirstShowBeforeTheGrants)
{
    // The probe has no class of its own: its grants are those of TfrmBase.
    struct : GrantProvider
    {
        // Any other name is granted everything, so the button is withheld only if the window asks
        // under the name TfrmBase.
        ButtonGrants grantsOf(const QString &className) const override
        {
            return className == QLatin1String("TfrmBase")
                ? ButtonGrants({QStringLiteral("m_LBExtra")}, {})
                : ButtonGrants::everything();
        }
    } provider;
    GrantProvider::install(&provider);
    TfrmHookProbe window;
    window.setButtons(QStringLiteral("m_LBExtra")); // the text grants nothing by itself
    // A virtual call made in the base constructor would not reach the probe's override, so the
    // hook has to wait for the first show.
    EXPECT_EQ(window.added, 0);
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(window.added, 1);
    auto *extra = window.findChild<QPushButton *>(QStringLiteral("m_LBExtra"));
    ASSERT_NE(extra, nullptr);
    // The button exists only since the hook ran, so finding it hidden and disabled proves the
    // grants were applied afterwards. isVisibleTo() looks at the button's own state rather than at
    // whether the window is on screen.
    EXPECT_FALSE(extra->isVisibleTo(&window));
    EXPECT_FALSE(extra->isEnabled());
}

TEST(BaseWindow, FailureInAHandlerShowsItsBoxAndTheWindowGoesOn)
{
    MessageBoxRecorder boxes;
    TfrmHookProbe window;
    // Set before the first show, the one time the hook runs.
    window.failInHook = true;
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("按钮创建失败")});

    struct Case
    {
        const char *name;
        std::function<void()> body;
        bool ranThrough;
        QStringList texts;
    };
    const Case cases[] = {
        {"application error", [] { throw AppError(QStringLiteral("没有此【供应商】！")); }, false,
         {QStringLiteral("没有此【供应商】！")}},
        {"standard exception", [] { throw std::runtime_error("bad state"); }, false,
         {QStringLiteral("bad state")}},
        {"no failure", [] {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the box left by the failing hook or by the case before, so the texts compared
        // belong to this case alone.
        boxes.clear();
        EXPECT_EQ(window.guard(c.body), c.ranThrough);
        EXPECT_EQ(boxes.texts(), c.texts);
        for (const auto &box : boxes.boxes())
            EXPECT_EQ(box.kind, MessageBoxPresenter::Kind::Error);
    }
}

TEST(BaseWindow, EscapeLeavesAHostWindowOpenAndCancelsAModalDialog)
{
    auto *window = new TfrmBase;
    QPointer<TfrmBase> alive(window);
    window->myShowWin(false, QString());
    // QDialog answers Escape with reject(), and reject() closes a non-modal window, as an earlier
    // test shows. The key therefore has to be stopped before it gets that far.
    QTest::keyClick(window, Qt::Key_Escape);
    processDeferredDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    delete window;

    // May live on the stack because exec(), unlike myShowWin(), does not delete the dialog when it
    // finishes.
    TfrmBase dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}
