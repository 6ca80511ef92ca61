#pragma once

#include "host/CommandOpener.h"
#include "host/LoginService.h"
#include "host/UserGrantProvider.h"
#include "host/UserGrants.h"

#include <QMainWindow>

class QListWidget;
class QMenu;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The client's main window: the systems the user may open, each with its menu tree; an item
// opens its command (double click, Enter, or the system's entry in the menu bar).
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Under Qt::UserRole of a tree item and in the data of a menu action: the command id.
    static constexpr int commandRole = Qt::UserRole;

    TfrmMain(const QSqlDatabase &db, const StaffUser &user, QWidget *parent = nullptr);

public slots:
    void openCommand(int commandId);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void treeItemActivated(QTreeWidgetItem *item);
    void actChangePasswordClick();

private:
    void buildMenuBar(const QList<NavSystem> &systems);
    void buildNavigation(const QList<NavSystem> &systems);
    QWidget *buildHeader();
    void buildStatusBar(const QSqlDatabase &db);

    UserGrants m_grants;
    UserGrantProvider m_grantProvider{m_grants};
    CommandOpener m_opener;
    LoginService m_login;
    QListWidget *lstSystems = nullptr;
    QStackedWidget *stkMenus = nullptr;
};
