/*
 * Builds the main window from the systems granted to the user and turns menu choices into opened
 * windows. The constructor reads the systems once and passes the same list to the menu bar and to
 * the navigation, where a list row selects the page with that system's tree. Both carry command
 * ids, and a choice in either ends in openCommand(), which hands the id to m_opener. The menus
 * keep showing what was granted when the window was built. Closing the main window first closes
 * the others, and one that stays open stops it.
 */
#include "host/ufrmMain.h"

#include "common/AppPaths.h"
#include "framework/GuardedCall.h"
#include "host/ufrmPassword.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPixmap>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The system's picture: the path as stored, else relative to the program directory.
QIcon systemIcon(const QString &image, const QIcon &fallback)
{
    if (!image.trimmed().isEmpty()) {
        // The program directory is joined with nothing between, so it has to end with a separator
        // or the stored path begin with one. A file that exists but does not load as a picture is
        // passed over.
        for (const QString &path : {image, AppPaths::programDir() + image}) {
            if (QFileInfo(path).isFile()) {
                const QPixmap picture(path);
                if (!picture.isNull())
                    return QIcon(picture);
            }
        }
    }
    return fallback;
}

QString databaseText(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return QStringLiteral("PostgreSQL %1/%2").arg(db.hostName(), db.databaseName());
    // Any driver other than QPSQL is shown as SQLite, with the file name alone: "/data/shop.db"
    // gives "SQLite shop.db".
    return QStringLiteral("SQLite %1").arg(QFileInfo(db.databaseName()).fileName());
}

} // namespace

// m_opener is built from m_grants, so m_grants has to be declared before it in the class: members
// are initialised in order of declaration, not in the order written here.
TfrmMain::TfrmMain(const QSqlDatabase &db, const StaffUser &user, QWidget *parent)
    : QMainWindow(parent)
    , m_grants(db, user)
    , m_opener(db, m_grants)
    , m_login(db)
{
    // Every window opened from here on takes the user's grants of its own class.
    GrantProvider::install(&m_grantProvider);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Trelmo - %1").arg(user.name.isEmpty() ? user.code : user.name));
    resize(1040, 700);

    const QList<NavSystem> systems = m_grants.systems();
    buildMenuBar(systems);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("splitter"));
    lstSystems = new QListWidget(splitter);
    lstSystems->setObjectName(QStringLiteral("lstSystems"));
    lstSystems->setIconSize(QSize(32, 32));
    lstSystems->setSpacing(3);
    stkMenus = new QStackedWidget(splitter);
    stkMenus->setObjectName(QStringLiteral("stkMenus"));
    splitter->addWidget(lstSystems);
    splitter->addWidget(stkMenus);
    splitter->setStretchFactor(1, 1);
    // The two widths add up to the initial window width of 1040; the stretch factor gives extra
    // width to the menus when the window grows.
    splitter->setSizes({220, 820});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    buildNavigation(systems);
    buildStatusBar(db);
}

QWidget *TfrmMain::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    // A plain child widget does not fill its own background; without this the blue from the
    // palette would not show.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor(0x2f, 0x5d, 0x8c));
    palette.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(palette);

    auto *title = new QLabel(QStringLiteral("Trelmo 网店后台管理"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // Fixed to Chinese so that the weekday name matches the text around it on a computer set to
    // another language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString name = m_grants.user().name.isEmpty() ? m_grants.user().code : m_grants.user().name;
    // Both values go in through one arg() call, so a "%2" inside a user's name is not taken for
    // the place of the date.
    auto *welcome = new QLabel(
        QStringLiteral("%1，您好！今天是 %2")
            .arg(name, chinese.toString(QDate::currentDate(), QStringLiteral("yyyy年M月d日 dddd"))),
        header);
    welcome->setObjectName(QStringLiteral("lblWelcome"));

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(welcome);
    return header;
}

void TfrmMain::buildMenuBar(const QList<NavSystem> &systems)
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QAction *changePassword = file->addAction(QStringLiteral("修改密码(&P)..."));
    changePassword->setObjectName(QStringLiteral("actChangePassword"));
    connect(changePassword, &QAction::triggered, this, &TfrmMain::actChangePasswordClick);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("退出(&X)"));
    exit->setObjectName(QStringLiteral("actExit"));
    // Leaving goes through close() and so through closeEvent(), where an open window can still
    // refuse.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    const std::function<void(QMenu *, const QList<MenuNode> &)> fill = [&](QMenu *menu,
                                                                           const QList<MenuNode> &nodes) {
        for (const MenuNode &node : nodes) {
            if (node.isFolder()) {
                fill(menu->addMenu(node.name), node.children);
                continue;
            }
            QAction *action = menu->addAction(node.name);
            action->setObjectName(QStringLiteral("actCommand_%1").arg(node.menuId));
            action->setData(node.commandId);
            // Copied out because the action outlives the node: the list of systems is a local of
            // the constructor.
            const int commandId = node.commandId;
            connect(action, &QAction::triggered, this, [this, commandId] { openCommand(commandId); });
        }
    };
    for (const NavSystem &system : systems) {
        // A system with an empty menu gets no entry up here, but buildNavigation() still lists it
        // with an empty tree.
        if (system.menu.isEmpty())
            continue;
        QMenu *menu = menuBar()->addMenu(system.name);
        menu->setObjectName(QStringLiteral("mnuSystem_%1").arg(system.navId));
        fill(menu, system.menu);
    }
}

void TfrmMain::buildNavigation(const QList<NavSystem> &systems)
{
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon commandIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon systemFallback = style()->standardIcon(QStyle::SP_DirHomeIcon);

    const std::function<void(QTreeWidgetItem *, const MenuNode &)> fill = [&](QTreeWidgetItem *item,
                                                                              const MenuNode &node) {
        item->setText(0, node.name);
        item->setIcon(0, node.isFolder() ? folderIcon : commandIcon);
        // Folders get no commandRole value; treeItemActivated() tells them from commands by that
        // gap.
        if (!node.isFolder())
            item->setData(0, commandRole, node.commandId);
        for (const MenuNode &child : node.children)
            fill(new QTreeWidgetItem(item), child);
    };

    for (const NavSystem &system : systems) {
        // Row and page numbers must agree: each system adds one list row and one page, in the same
        // order. Skipping a system in one of the two would show the wrong tree for those after it.
        auto *entry = new QListWidgetItem(systemIcon(system.image, systemFallback), system.name, lstSystems);
        entry->setData(Qt::UserRole, system.navId);

        auto *tree = new QTreeWidget(stkMenus);
        tree->setObjectName(QStringLiteral("tvMenu_%1").arg(system.navId));
        tree->setHeaderHidden(true);
        tree->setIconSize(QSize(20, 20));
        tree->setIndentation(22);
        tree->setUniformRowHeights(true);
        tree->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 3px 0px; }"));
        for (const MenuNode &node : system.menu)
            fill(new QTreeWidgetItem(tree), node);
        tree->expandAll();
        connect(tree, &QTreeWidget::itemActivated, this, &TfrmMain::treeItemActivated);
        stkMenus->addWidget(tree);
    }

    if (systems.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("您还没有可以使用的系统，请与系统管理员联系。"), stkMenus);
        none->setObjectName(QStringLiteral("lblNoSystem"));
        none->setAlignment(Qt::AlignCenter);
        stkMenus->addWidget(none);
    }
    // The row number is used directly as the page index: row 2 shows the third tree. With no
    // systems there is no row to select and the stack stays on the notice.
    connect(lstSystems, &QListWidget::currentRowChanged, stkMenus, &QStackedWidget::setCurrentIndex);
    if (!systems.isEmpty())
        lstSystems->setCurrentRow(0);
}

void TfrmMain::buildStatusBar(const QSqlDatabase &db)
{
    const StaffUser &user = m_grants.user();
    auto *userLabel = new QLabel(QStringLiteral("操作员：%1（%2）").arg(user.code, user.name), this);
    userLabel->setObjectName(QStringLiteral("lblUser"));
    auto *dbLabel = new QLabel(QStringLiteral("数据库：%1").arg(databaseText(db)), this);
    dbLabel->setObjectName(QStringLiteral("lblDatabase"));
    for (QLabel *label : {userLabel, dbLabel})
        label->setContentsMargins(8, 2, 16, 2);
    statusBar()->addWidget(userLabel);
    statusBar()->addWidget(dbLabel, 1);
}

void TfrmMain::treeItemActivated(QTreeWidgetItem *item)
{
    // A folder opens and closes by itself; only an item with a command opens a window.
    const QVariant command = item ? item->data(0, commandRole) : QVariant();
    if (command.isValid())
        openCommand(command.toInt());
}

void TfrmMain::openCommand(int commandId)
{
    m_opener.open(commandId, this);
}

void TfrmMain::actChangePasswordClick()
{
    guardedCall(this, [this] {
        TfrmPassword dialog(m_login, m_grants.user().code, TfrmPassword::Mode::Change, this);
        dialog.exec();
    });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The windows opened from here go with the main window; one that refuses to close (unsaved
    // work it asks about) keeps the client open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows are not asked; main() deletes those without a parent once the event loop
        // has ended.
        if (window != this && window->isVisible())
            window->close();
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // close() is only a request, so visibility is checked again afterwards. If one window
        // stays, the main window stays too, but those already closed are not brought back.
        if (window != this && window->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
