/*
 * Extends the generic edit dialog by filling its shop combo from tb_shop.
 */
#include "modules/members/ufrmTBGroupEdit.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/editors/FieldComboBox.h"

#include <QSqlQuery>

TfrmTBGroupEdit::TfrmTBGroupEdit(MasterDescription description, QWidget *parent)
    : MasterEditDialog(std::move(description), parent)
{
}

// With shops A and B, a Nick of C gives C, A, B, so the group's stored shop can still be chosen;
// an empty Nick, as for a new group, adds nothing.
void TfrmTBGroupEdit::ShowNick(const QString &Nick)
{
    auto *combo = qobject_cast<FieldComboBox *>(editor(QStringLiteral("nick")));
    if (!combo)
        return;
    QStringList nicks;
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select distinct nick from tb_shop where nick is not null order by nick"));
    while (query.next())
        nicks << Sql::value(query, 0).toString();
    if (!Nick.isEmpty() && !nicks.contains(Nick))
        nicks.prepend(Nick);
    combo->setItems(nicks);
}
