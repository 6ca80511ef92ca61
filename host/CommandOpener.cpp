/*
 * Turns a command id into a window on screen. open() runs its checks in order, each ending in its
 * own box: the grant, the zu_command row, the registered class, the creation. Only then does
 * show() take the new window, hand it the button codes and choose how to run it. An exception on
 * the way goes up to guardedCall, and the result stays false.
 */
#include "host/CommandOpener.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/GuardedCall.h"
#include "framework/IModuleForm.h"
#include "framework/ufrmBase.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace {

const QString commandSql =
    QStringLiteral("select command_id, command_name, from_class, from_params, is_modal from zu_command"
                   " where command_id = :command_id and coalesce(state, 0) = 0");

} // namespace

// The grants are kept by reference, so the caller's object must outlive this one; changes made to
// it later count at the next open().
CommandOpener::CommandOpener(const QSqlDatabase &db, const UserGrants &grants)
    : m_db(db)
    , m_grants(grants)
{}

std::optional<CommandOpener::Command> CommandOpener::command(int commandId) const
{
    QSqlQuery query = Sql::exec(m_db, commandSql, {{QStringLiteral("command_id"), commandId}});
    // An unknown id and a command whose state is not 0 give the same empty result; a null state
    // counts as 0.
    if (!query.next())
        return std::nullopt;
    Command result;
    result.id = Sql::value(query, QStringLiteral("command_id")).toInt();
    result.name = Sql::value(query, QStringLiteral("command_name")).toString();
    result.fromClass = Sql::value(query, QStringLiteral("from_class")).toString().trimmed();
    result.fromParams = Sql::value(query, QStringLiteral("from_params")).toString();
    result.modal = Sql::value(query, QStringLiteral("is_modal")).toInt() != 0;
    return result;
}

bool CommandOpener::open(int commandId, QWidget *boxParent) const
{
    bool shown = false;
    guardedCall(boxParent, [&] {
        // Only a command on a menu item the user holds now opens, however it was asked for.
        if (!m_grants.holdsCommand(commandId)) {
            MessageBox::error(boxParent, QStringLiteral("没有使用此功能的权限！"));
            return;
        }
        const std::optional<Command> found = command(commandId);
        if (!found) {
            MessageBox::error(boxParent, QStringLiteral("找不到命令 %1").arg(commandId));
            return;
        }
        if (!ClassRegistry::instance().contains(found->fromClass)) {
            MessageBox::error(boxParent, QStringLiteral("找不到窗口类 %1").arg(found->fromClass));
            return;
        }
        QString reason;
        QWidget *window = ClassRegistry::instance().create(found->fromClass, &reason);
        if (!window) {
            MessageBox::error(boxParent, reason);
            return;
        }
        show(*found, window);
        shown = true;
    });
    return shown;
}

void CommandOpener::show(const Command &command, QWidget *window) const
{
    // Until the window is shown it is ours: a failure on the way must not leave it behind.
    QPointer<QWidget> guard(window);
    try {
        if (auto *base = qobject_cast<TfrmBase *>(window)) {
            // The administrator's windows restrict nothing; everyone else gets exactly the grants.
            if (!m_grants.user().isAdministrator())
                base->setButtons(m_grants.buttonCodes(command.fromClass).join(QLatin1Char(',')));
        }
        // After myShowWin the window may already be gone, as a modal TfrmBase frees itself when
        // its loop ends, so nothing here touches it again.
        if (auto *form = qobject_cast<IModuleForm *>(window)) {
            form->myShowWin(command.modal, QString::number(command.id));
            return;
        }
        if (command.modal) {
            if (auto *dialog = qobject_cast<QDialog *>(window)) {
                dialog->exec();
                delete guard.data();
                return;
            }
            // A widget that is no dialog has no exec() to wait in; the modality has to be set
            // before show() to take effect.
            window->setWindowModality(Qt::ApplicationModal);
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } catch (...) {
        // A window already on screen is left alone; one that was freed meanwhile has made the
        // pointer null.
        if (guard && !guard->isVisible())
            delete guard.data();
        throw;
    }
}
