#include "MessageBoxRecorder.h"

#include "framework/GrantProvider.h"
#include "framework/ufrmBase.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>

#include <gtest/gtest.h>

namespace {

// Grants by class, as a test installs them.
class TestGrants : public GrantProvider
{
public:
    TestGrants() { install(this); }
    void set(const QString &className, const QSet<QString> &inUse, const QSet<QString> &granted)
    {
        m_classes.insert_or_assign(className.toLower(), ButtonGrants(inUse, granted));
    }
    ButtonGrants grantsOf(const QString &className) const override
    {
        const auto it = m_classes.find(className.toLower());
        return it == m_classes.end() ? ButtonGrants::everything() : it->second;
    }

private:
    std::map<QString, ButtonGrants> m_classes;
};

// A window with a toolbar of buttons and actions, as the module windows have them.
class TfrmDocProbe : public TfrmBase
{
    Q_OBJECT

public:
    TfrmDocProbe()
    {
        auto *layout = new QVBoxLayout(this);
        auto *bar = new QToolBar(this);
        layout->addWidget(bar);
        for (const char *name : {"m_LBSave", "m_LBSaveAs", "m_LBAudit", "btnOther"}) {
            auto *button = new QPushButton(QString::fromLatin1(name), bar);
            button->setObjectName(QString::fromLatin1(name));
            bar->addWidget(button);
        }
        for (const char *name : {"m_LBPrint", "m_LBPreview"}) {
            auto *action = bar->addAction(QString::fromLatin1(name));
            action->setObjectName(QString::fromLatin1(name));
        }
    }
    // Shown and usable, for a button or an action.
    bool usable(const QString &name) const
    {
        if (auto *button = findChild<QAbstractButton *>(name))
            return button->isVisibleTo(this) && button->isEnabled();
        if (auto *action = findChild<QAction *>(name))
            return action->isVisible() && action->isEnabled();
        ADD_FAILURE() << "no control " << name.toStdString();
        return false;
    }
};

// A list whose double click opens the document for editing, as m_LBEdit does.
class TfrmListProbe : public TfrmBase
{
    Q_OBJECT

public:
    TfrmListProbe()
    {
        auto *edit = new QPushButton(QStringLiteral("修改"), this);
        edit->setObjectName(QStringLiteral("m_LBEdit"));
        connect(edit, &QPushButton::clicked, this, &TfrmListProbe::openDocument);
    }
    // The grid's double click: no button in between, so it asks.
    void doubleClick()
    {
        if (isGranted(QStringLiteral("m_LBEdit")))
            openDocument();
    }
    void openDocument()
    {
        document = std::make_unique<TfrmDocProbe>();
        document->inheritButtons(*this); // the list's text goes along, as the openers do
        document->show();
    }
    std::unique_ptr<TfrmDocProbe> document;
};

const QStringList toolbar{"m_LBSave", "m_LBSaveAs", "m_LBAudit", "btnOther", "m_LBPrint", "m_LBPreview"};

// A pick, search or edit dialog: the same toolbar, working for the window that opens it.
class TfrmDialogProbe : public TfrmDocProbe
{
    Q_OBJECT

public:
    TfrmDialogProbe() { worksForItsOpener(); }
};

// A module window that another window can show as its picker; m_LBSave hands the choice back.
class TfrmPickerProbe : public TfrmDocProbe
{
    Q_OBJECT

public:
    void showAsPicker() { grantedThroughOpener(QStringLiteral("m_LBSave")); }
};

} // namespace

TEST(BaseGrants, ButtonsUnderTheClassesGrantsShowOnlyWhenGranted)
{
    struct Case
    {
        const char *name;
        QSet<QString> inUse;
        QSet<QString> granted;
        QStringList usable;
    };
    const QList<Case> cases{
        {"whole names in any case", {"m_LBSave", "m_LBSaveAs", "m_LBAudit", "m_LBPrint"},
         {"M_LBSAVE", "m_lbprint"}, {"m_LBSave", "btnOther", "m_LBPrint", "m_LBPreview"}},
        {"only the buttons the class lists are under grants", {"m_LBSave"}, {"m_LBSave", "m_LBAudit"},
         toolbar},
        {"nothing granted", {"m_LBSave", "m_LBAudit", "m_LBPreview"}, {},
         {"m_LBSaveAs", "btnOther", "m_LBPrint"}},
        {"no buttons listed for the class", {}, {}, toolbar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestGrants grants;
        grants.set("TfrmDocProbe", c.inUse, c.granted);
        TfrmDocProbe window;
        window.setButtons(QStringLiteral("m_LBSave,m_LBSaveAs,m_LBAudit,m_LBPrint,m_LBPreview"));
        window.show();
        for (const QString &name : toolbar) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(window.usable(name), c.usable.contains(name));
            EXPECT_EQ(window.isGranted(name), c.usable.contains(name));
        }
    }
}

TEST(BaseGrants, AWindowCannotBringBackAHiddenButton)
{
    TestGrants grants;
    grants.set("TfrmDocProbe", {"m_LBAudit", "m_LBPrint"}, {});
    TfrmDocProbe window;
    window.show();
    ASSERT_FALSE(window.usable("m_LBAudit"));
    auto *audit = window.findChild<QPushButton *>("m_LBAudit");
    audit->setEnabled(true);
    audit->setVisible(true);
    auto *print = window.findChild<QAction *>("m_LBPrint");
    print->setVisible(true);
    print->setEnabled(true);
    window.hide();
    window.show();
    EXPECT_FALSE(window.usable("m_LBAudit"));
    EXPECT_FALSE(window.usable("m_LBPrint"));
    EXPECT_TRUE(window.usable("m_LBSave"));
}

// The tool bar lays its buttons out and shows them; a refused one must stay out of that, or the
// bar and the lock take turns showing and hiding it, each turn laying the bar out again.
TEST(BaseGrants, ARefusedToolbarButtonIsNeverShownWhileTheBarIsLaidOut)
{
    class ShowCounter : public QObject
    {
    public:
        int shown = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ShowToParent)
                ++shown;
            return false;
        }
    };
    TestGrants grants;
    grants.set("TfrmDocProbe", {"m_LBSaveAs", "m_LBAudit"}, {});
    TfrmDocProbe window;
    ShowCounter saveAs;
    ShowCounter audit;
    window.findChild<QPushButton *>("m_LBSaveAs")->installEventFilter(&saveAs);
    window.findChild<QPushButton *>("m_LBAudit")->installEventFilter(&audit);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const int width : {120, 600, 60, 800}) {
        window.resize(width, 200);
        QApplication::processEvents();
    }
    EXPECT_FALSE(window.usable("m_LBSaveAs"));
    EXPECT_FALSE(window.usable("m_LBAudit"));
    EXPECT_TRUE(window.usable("m_LBSave"));
    EXPECT_EQ(saveAs.shown, 0);
    EXPECT_EQ(audit.shown, 0);
}

TEST(BaseGrants, TheDocumentOpenedFromAListObeysItsOwnGrantsAndTheAdministratorSeesEverything)
{
    TestGrants grants;
    grants.set("TfrmListProbe", {"m_LBEdit"}, {});
    grants.set("TfrmDocProbe", {"m_LBSave", "m_LBAudit"}, {"m_LBSave"});
    TfrmListProbe list;
    list.setButtons(QStringLiteral("m_LBEdit,m_LBSave,m_LBAudit")); // a text that asks for more
    list.show();
    auto *edit = list.findChild<QPushButton *>("m_LBEdit");
    EXPECT_FALSE(edit->isVisibleTo(&list));
    list.doubleClick();
    EXPECT_EQ(list.document, nullptr);

    // Granted the edit, the list opens the document, which is bound by the document's grants.
    grants.set("TfrmListProbe", {"m_LBEdit"}, {"m_LBEdit"});
    list.doubleClick();
    ASSERT_NE(list.document, nullptr);
    EXPECT_EQ(list.document->buttons(), list.buttons());
    EXPECT_TRUE(list.document->usable("m_LBSave"));
    EXPECT_FALSE(list.document->usable("m_LBAudit"));

    // The administrator's provider restricts nothing.
    struct : GrantProvider
    {
        ButtonGrants grantsOf(const QString &) const override { return ButtonGrants::everything(); }
    } administrator;
    GrantProvider::install(&administrator);
    TfrmListProbe adminList;
    adminList.show();
    EXPECT_TRUE(adminList.findChild<QPushButton *>("m_LBEdit")->isVisibleTo(&adminList));
    adminList.doubleClick();
    ASSERT_NE(adminList.document, nullptr);
    for (const QString &name : toolbar)
        EXPECT_TRUE(adminList.document->usable(name)) << name.toStdString();
}

TEST(BaseGrants, DialogOfItsOpenerHasNoGrantsOfItsOwn)
{
    TestGrants grants;
    const QSet<QString> all(toolbar.cbegin(), toolbar.cend());
    grants.set("TfrmDialogProbe", all, {});
    grants.set("TfrmDocProbe", all, {});
    TfrmDialogProbe dialog;
    dialog.show();
    TfrmDocProbe window;
    window.show();
    EXPECT_FALSE(dialog.hasOwnGrants());
    for (const QString &name : toolbar) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(dialog.usable(name));
        EXPECT_TRUE(dialog.isGranted(name));
        EXPECT_FALSE(window.usable(name)); // the same rows restrict a module window
    }
}

TEST(BaseGrants, WindowShownAsAPickerGrantsOnlyTheButtonThatHandsTheChoiceBack)
{
    TestGrants grants;
    grants.set("TfrmPickerProbe", {"m_LBSave", "m_LBAudit", "m_LBPrint"}, {"m_LBPrint"});
    TfrmPickerProbe picker;
    picker.showAsPicker();
    picker.show();
    TfrmPickerProbe window;
    window.show();
    EXPECT_TRUE(picker.usable("m_LBSave"));
    EXPECT_TRUE(picker.isGranted("m_LBSave"));
    EXPECT_FALSE(picker.usable("m_LBAudit"));
    EXPECT_TRUE(picker.usable("m_LBPrint"));
    EXPECT_FALSE(window.usable("m_LBSave"));
    EXPECT_FALSE(window.usable("m_LBAudit"));
}

#include "tst_base_grants.moc"
