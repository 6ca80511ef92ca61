/*
 * Builds the user search dialog and turns its filled editors into a tail for the user query plus
 * the values bound to it. The constructor names the editors and conditions reads them back by the
 * same names, so the two must change together. prepareEditors only arranges the department list in
 * tree order.
 */
#include "modules/admin/ufrmEmpFind.h"

#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindFormBuilder.h"
#include "modules/admin/DepartStore.h"

#include <QHash>
#include <QLineEdit>

namespace {

const QString treePosition = QStringLiteral("tree_pos");

} // namespace

TfrmEmpFind::TfrmEmpFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmEmpFind"));
    setWindowTitle(QStringLiteral("用户信息查询"));
    FindFormBuilder form(this);
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("类别名称："), QStringLiteral("q_depart"),
                   QStringLiteral("select depart_id, parent_id, depart_name from zu_department"
                                  " order by parent_id, depart_id"),
                   QStringLiteral("depart_id"), QStringLiteral("depart_name"));
    // The editors take no more than the user columns hold.
    const struct
    {
        const char *label;
        int maxLength;
    } texts[] = {{"用户代码：", 20}, {"用户名称：", 10}, {"电话：", 30}, {"手机：", 30}};
    // Names the editors cxTextEdit1 to cxTextEdit4 in table order; conditions counts through its
    // own table the same way, so both must keep the same sequence.
    for (int i = 0; i < 4; ++i) {
        QLineEdit *edit =
            form.addText(QStringLiteral("cxTextEdit%1").arg(i + 1), QString::fromUtf8(texts[i].label));
        edit->setMaxLength(texts[i].maxLength);
    }
    form.addChecks(QString(), {{QStringLiteral("cxCheckBox1"), QStringLiteral("是否离职")}});
}

void TfrmEmpFind::prepareEditors()
{
    // The list shows the departments in tree order: each row's place in that order becomes a
    // field the list is sorted by (a department added meanwhile sorts first rather than vanish).
    auto *departments = findChild<SqlDataSet *>(QStringLiteral("q_depart"));
    // The field is added once; finding it already there means the list has been prepared.
    if (!departments || departments->hasField(treePosition))
        return;
    QHash<QString, QVariant> positions;
    const QList<DepartStore::Department> ordered = DepartStore(Session::database()).inTreeOrder();
    // Departments ordered 5, 9, 2, for example, get the positions 0, 1 and 2. The keys go through
    // keyText because the lookup compares ids in that text form.
    for (qsizetype i = 0; i < ordered.size(); ++i)
        positions.insert(SqlDataSet::keyText(ordered.at(i).id), static_cast<int>(i));
    departments->addLookupField(treePosition, QStringLiteral("depart_id"), positions);
    departments->sort(treePosition);
}

// Editors left empty add no condition, but the state is always tested, so the result is never
// empty. The name "an" alone gives " and e.emp_name like :f_name and e.state = :f_state" with
// "%an%" and 0.
QString TfrmEmpFind::conditions(QVariantMap *params) const
{
    QString sql;
    const QVariant depart = value(QStringLiteral("cxLookupComboBox1"));
    if (!depart.isNull()) {
        sql += QStringLiteral(" and e.depart_id = :f_depart");
        params->insert(QStringLiteral("f_depart"), depart);
    }
    const struct
    {
        const char *condition;
        const char *param;
    } texts[] = {{" and e.emp_code = :f_code", "f_code"},
                 {" and e.emp_name like :f_name", "f_name"},
                 {" and e.tel = :f_tel", "f_tel"},
                 {" and e.phone = :f_phone", "f_phone"}};
    for (int i = 0; i < 4; ++i) {
        const QVariant text = value(QStringLiteral("cxTextEdit%1").arg(i + 1));
        if (text.isNull())
            continue;
        sql += QString::fromLatin1(texts[i].condition);
        // Only the name, at index 1, matches anywhere in the text; code and both phone numbers
        // must match exactly.
        params->insert(QString::fromLatin1(texts[i].param),
                       i == 1 ? QLatin1Char('%') + text.toString() + QLatin1Char('%') : text);
    }
    // The box chooses between two groups: unticked finds users with state 0, ticked those with
    // state 1, never both.
    sql += QStringLiteral(" and e.state = :f_state");
    params->insert(QStringLiteral("f_state"), isChecked(QStringLiteral("cxCheckBox1")) ? 1 : 0);
    return sql;
}
