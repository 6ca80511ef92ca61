/*
 * Builds the widgets common to the grant windows and drives them in a fixed order. A subclass has
 * to call createSystems() before the window is shown, since the first show fills m_systems without
 * a null test. Button handlers and the reading of the systems run through guard(), while each
 * dialog gets its content from a subclass hook before it runs modally.
 */
#include "modules/admin/GrantWindow.h"

#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/admin/GrantCheckList.h"
#include "modules/admin/ufrmMenuPower.h"
#include "modules/admin/ufrmModulePower.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString systemsSql =
    QStringLiteral("select nav_id, nav_name from zu_nav where state = 0 order by nav_id");
} // namespace

GrantWindow::GrantWindow(const QString &listName, const QString &gridName, const QList<Column> &columns,
                         QWidget *parent)
    : TfrmBase(parent)
{
    m_rows = new SqlDataSet(this);
    m_rows->setObjectName(listName);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(gridName);
    m_grid->setDataSet(m_rows);
    for (const Column &c : columns)
        m_grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
    m_grid->setReadOnly(true);
}

GrantCheckList *GrantWindow::createSystems()
{
    m_systems = new GrantCheckList(this);
    m_systems->setObjectName(QStringLiteral("cxCheckListBox1"));
    return m_systems;
}

void GrantWindow::layOut(const QList<Button> &buttons, QLayout *form)
{
    auto *bar = new QHBoxLayout;
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        bar->addWidget(button);
        // The handler is copied into the lambda, so the buttons list may be a temporary that is
        // gone once layOut() returns.
        connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { guard(handler); });
    }
    bar->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
}

void GrantWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_opened)
        return;
    // Set before the reads, so a later show does not repeat them even when this one fails.
    m_opened = true;
    guard([this] {
        m_systems->fill(Session::database(), systemsSql);
        readLists();
    });
    myQuery(m_rows, listSql());
}

bool GrantWindow::hasRows() const
{
    return m_rows->isOpen() && !m_rows->isEmpty();
}

void GrantWindow::openMenuPower()
{
    if (!hasRows())
        return;
    // A null id means that no system is highlighted, and there is then nothing to show grants for.
    const QVariant navId = m_systems->highlightedId();
    if (navId.isNull())
        return;
    // May throw, so it runs before the dialog is built.
    checkGrantable();
    TfrmMenuPower dialog;
    showMenuGrants(dialog, navId.toInt());
    dialog.exec();
}

void GrantWindow::openModulePower()
{
    if (!hasRows())
        return;
    checkGrantable();
    TfrmModulePower dialog;
    showModuleGrants(dialog);
    dialog.exec();
}
