/*
 * Maintains the list of top-level systems with their pictures and opens the menu editor for one of
 * them. Edits collect in the cache of the data set; post and deleteCurrent send them to the
 * database through applyAll, in one transaction. Row, reset and state signals all lead to
 * rowChanged, which keeps the code field and the picture in step with the current row. Toolbar
 * actions run inside guard, so an exception thrown in one ends there.
 */
#include "modules/admin/ufrmNav.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/admin/MenuStore.h"
#include "modules/admin/NavReach.h"
#include "modules/admin/ufrmMenu.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString selectSql = QStringLiteral(
    "select nav_id, nav_name, nav_img, memo, state from zu_nav where state = 0 order by nav_id");
const QString insertSql = QStringLiteral("insert into zu_nav (nav_id, nav_name, nav_img, memo, state)"
                                         " values (:nav_id, :nav_name, :nav_img, :memo, 0)");
// The row is found by OLD_nav_id, the key before the edit, because nav_id itself is among the
// columns being set.
const QString modifySql =
    QStringLiteral("update zu_nav set nav_id = :nav_id, nav_name = :nav_name,"
                   " nav_img = :nav_img, memo = :memo, state = 0 where nav_id = :OLD_nav_id");
// A system goes with its menu and every grant on it.
const QStringList deleteSql = {
    QStringLiteral(
        "delete from zu_emp_menu where menu_id in (select menu_id from zu_menu where nav_id = :nav_id)"),
    QStringLiteral(
        "delete from zu_role_menu where menu_id in (select menu_id from zu_menu where nav_id = :nav_id)"),
    QStringLiteral("delete from zu_menu where nav_id = :nav_id"),
    QStringLiteral("delete from zu_emp_nav where nav_id = :nav_id"),
    QStringLiteral("delete from zu_role_nav where nav_id = :nav_id"),
    QStringLiteral("delete from zu_nav where nav_id = :nav_id"),
};

QPushButton *toolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TfrmNav::TfrmNav(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmNav"));
    setWindowTitle(QStringLiteral("系统菜单定义"));
    resize(760, 480);

    m_nav = new SqlDataSet(this);
    m_nav->setObjectName(QStringLiteral("q_nav"));
    // The order is modify, insert, delete. The delete list runs from the grants through the menu
    // to the system, as the first two statements find their rows through zu_menu.
    m_nav->setUpdateSql({modifySql}, {insertSql}, deleteSql);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridNav"));
    m_grid->setDataSet(m_nav);
    m_grid->addColumn(QStringLiteral("nav_id"), QStringLiteral("编码"), 80);
    m_grid->addColumn(QStringLiteral("nav_name"), QStringLiteral("系统名称"), 200);
    m_grid->setReadOnly(true);

    m_navId = new FieldLineEdit(this);
    m_navId->setObjectName(QStringLiteral("edNavId"));
    m_navId->setMaxLength(7);
    m_navId->setDataSource(m_nav, QStringLiteral("nav_id"));
    auto *name = new FieldLineEdit(this);
    name->setObjectName(QStringLiteral("edNavName"));
    name->setMaxLength(50);
    name->setDataSource(m_nav, QStringLiteral("nav_name"));
    auto *memo = new FieldLineEdit(this);
    memo->setObjectName(QStringLiteral("edMemo"));
    memo->setMaxLength(200);
    memo->setDataSource(m_nav, QStringLiteral("memo"));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("cxImage1"));
    m_image->setMinimumSize(96, 96);
    m_image->setFrameShape(QFrame::Box);
    m_image->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal, so clicks on the picture are caught in eventFilter.
    m_image->installEventFilter(this);

    const struct
    {
        const char *name;
        const char *caption;
    } toolbar[] = {
        {"m_LBPrior", "前翻"}, {"m_LBNext", "后翻"}, {"m_LBAdd", "添加"},    {"m_LBEdit", "修改"},
        {"m_LBDel", "删除"},   {"m_LBPost", "确认"}, {"m_LBCancel", "取消"}, {"m_LBMenu", "(&E)定义系统菜单"},
        {"m_LBClose", "退出"}};
    auto *bar = new QHBoxLayout;
    // Finds a button by its object name while the signals are connected below; the buttons
    // themselves belong to the window.
    QHash<QString, QPushButton *> buttons;
    for (const auto &entry : toolbar) {
        QPushButton *b = toolButton(this, QString::fromLatin1(entry.name), QString::fromUtf8(entry.caption));
        buttons.insert(b->objectName(), b);
        bar->addWidget(b);
    }
    bar->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编码："), m_navId);
    form->addRow(QStringLiteral("系统名称："), name);
    form->addRow(QStringLiteral("描述："), memo);
    form->addRow(QString(), m_image);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(form);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    // Connects a toolbar button by name and wraps its action in guard. The inner lambda copies the
    // handler, because it outlives this constructor; the name has to be one from the table above.
    const auto on = [&](const char *button, auto handler) {
        connect(buttons.value(QString::fromLatin1(button)), &QPushButton::clicked, this,
                [this, handler] { guard([this, handler] { handler(); }); });
    };
    on("m_LBPrior", [this] { m_nav->prior(); });
    on("m_LBNext", [this] { m_nav->next(); });
    on("m_LBAdd", [this] { m_nav->append(); });
    on("m_LBEdit", [this] { m_nav->edit(); });
    on("m_LBDel", [this] { deleteCurrent(); });
    on("m_LBPost", [this] { post(); });
    on("m_LBCancel", [this] { m_nav->cancel(); });
    on("m_LBMenu", [this] { openMenuEditor(); });
    connect(buttons.value(QStringLiteral("m_LBClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(m_nav, &SqlDataSet::currentChanged, this, &TfrmNav::rowChanged);
    connect(m_nav, &SqlDataSet::reset, this, &TfrmNav::rowChanged);
    // The code field depends on the edit state as well as on the row, so entering or leaving
    // insert has to refresh it too.
    connect(m_nav, &SqlDataSet::stateChanged, this, &TfrmNav::rowChanged);
}

void TfrmNav::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (!m_opened) {
        // The list is read on the first show only; the flag is set before the query, so a failure
        // is not repeated on later shows.
        m_opened = true;
        myQuery(m_nav, selectSql);
    }
}

void TfrmNav::rowChanged()
{
    // A system's code names its menu ids and grants: it is typed once, for a new system.
    const bool isNew =
        m_nav->state() == SqlDataSet::State::Insert ||
        (m_nav->currentRow() >= 0 && m_nav->updateStatus() == SqlDataSet::UpdateStatus::Inserted);
    // The field also stays open for a row that was posted to the cache but not yet applied, so a
    // code rejected by post can still be corrected.
    m_navId->setEnabled(isNew);
    showImage();
}

void TfrmNav::showImage()
{
    const QString file = m_nav->isOpen() && m_nav->currentRow() >= 0
                             ? m_nav->value(QStringLiteral("nav_img")).toString()
                             : QString();
    QString path;
    // The stored name is tried as it stands first, which covers full paths, and then below the
    // program folder, which covers the relative names made by storedImagePath.
    if (!file.isEmpty() && QFileInfo::exists(file))
        path = file;
    else if (!file.isEmpty() && QFileInfo::exists(AppPaths::programDir() + file))
        path = AppPaths::programDir() + file;
    // Stays null when no file is found or loading fails, and setting it then clears the picture of
    // the previous row.
    QPixmap picture;
    if (!path.isEmpty())
        picture.load(path);
    m_image->setPixmap(picture);
}

// On Windows, "C:\app\img\a.bmp" with the program folder "C:\app" becomes "img/a.bmp". A path
// outside the folder, or an empty folder, gives the whole path with forward slashes. The
// comparison is case-sensitive.
QString TfrmNav::storedImagePath(const QString &chosen, const QString &programDir)
{
    const QString path = QDir::fromNativeSeparators(chosen);
    QString dir = QDir::fromNativeSeparators(programDir);
    // Without the closing slash, "C:/app2/a.bmp" would count as lying under "C:/app".
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return !dir.isEmpty() && path.startsWith(dir) ? path.mid(dir.size()) : path;
}

void TfrmNav::setImageFile(const QString &path)
{
    if (!m_nav->isOpen())
        return;
    m_nav->setValue(QStringLiteral("nav_img"), storedImagePath(path, AppPaths::programDir()));
    // Loaded from the chosen path rather than the stored one, so the preview does not depend on
    // how the name was shortened.
    QPixmap picture;
    picture.load(path);
    m_image->setPixmap(picture);
}

void TfrmNav::chooseImage()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), AppPaths::programDir(),
                                                      QStringLiteral("Bitmaps (*.bmp)"));
    // The path is empty when the file dialog is cancelled; the row then stays as it was.
    if (!path.isEmpty())
        guard([&] { setImageFile(path); });
}

bool TfrmNav::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        chooseImage();
        // Returning true ends the handling here, so the label itself does not get the release.
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmNav::applyAll()
{
    const QSqlDatabase db = Session::database();
    DbTransaction transaction(db);
    // Taken before the updates, inside the same transaction, so that NavReach::check can compare
    // the count with the state the updates leave.
    const int reachBefore = NavReach::itemsOpeningNav(db);
    m_nav->applyUpdates();
    NavReach::check(db, reachBefore);
    transaction.commit();
    // The cache is marked as stored only after the database commit. If anything above throws, this
    // line is skipped and the changes are still pending.
    m_nav->commitUpdates();
    // The code field depends on the update status, which has just changed without a move to
    // another row.
    rowChanged();
}

bool TfrmNav::post()
{
    return guard([this] {
        if (!m_nav->isOpen())
            return;
        // Puts the row being edited into the cache first, so the loop below checks it along with
        // the other changed rows before any SQL runs.
        m_nav->post();
        for (int row = 0; row < m_nav->recordCount(); ++row) {
            if (m_nav->updateStatus(row) == SqlDataSet::UpdateStatus::Unmodified)
                continue;
            bool ok = false;
            // The text is trimmed and has to be a whole number: " 12 " gives 12, while an empty
            // text or "1a" leaves ok false.
            const qint64 id =
                m_nav->valueAt(row, QStringLiteral("nav_id")).toString().trimmed().toLongLong(&ok);
            if (!ok || !MenuStore::validNavId(id)) {
                // Moves to the offending row before throwing, so the message appears with that
                // system selected.
                m_nav->setCurrentRow(row);
                throw AppError(MenuStore::badNavId);
            }
        }
        applyAll();
    });
}

bool TfrmNav::deleteCurrent()
{
    if (!m_nav->isOpen() || m_nav->isEmpty())
        return false;
    if (!MessageBox::question(this, QStringLiteral("真的删除记录吗！")))
        return false;
    const bool done = guard([this] {
        // The removal goes only to the cache here; applyAll then runs the delete statements.
        m_nav->remove();
        applyAll();
    });
    if (!done)
        m_nav->cancelUpdates();
    return done;
}

void TfrmNav::openMenuEditor()
{
    // A system not stored yet has no menu to edit.
    if (!m_nav->isOpen() || m_nav->isEmpty() || m_nav->state() != SqlDataSet::State::Browse ||
        m_nav->hasPendingUpdates())
        return;
    auto *editor = new TfrmMenu;
    // Comes before exec, so the editor opens with its tree loaded and saves under this system's
    // number.
    editor->ShowTreeView(m_nav->value(QStringLiteral("nav_id")).toInt());
    // Blocks until the editor is closed, so it can be deleted right afterwards.
    editor->exec();
    delete editor;
}
