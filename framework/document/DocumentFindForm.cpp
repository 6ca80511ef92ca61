/*
 * Adds a search dialog's editors to its form under fixed object names, which are the only link to
 * the code that later reads them. The helpers do not depend on one another, so a dialog may call
 * just those it needs, in the order its layout wants.
 */
#include "framework/document/DocumentFindForm.h"

#include "framework/find/FindFormBuilder.h"

void DocumentFindForm::addDates(FindFormBuilder &form, const QString &inputCaption,
                                const QString &auditCaption)
{
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), inputCaption);
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"), auditCaption);
}

void DocumentFindForm::addNumber(FindFormBuilder &form, const QString &caption)
{
    form.addText(QStringLiteral("cxTextEdit1"), caption);
}

void DocumentFindForm::addPersons(FindFormBuilder &form, const QString &auditCaption)
{
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    // Passes no statement and names q_employe again, so it must follow the call that gives that
    // list its select.
    form.addLookupOn(QStringLiteral("cxComboBox2"), auditCaption, QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
}

void DocumentFindForm::addStates(FindFormBuilder &form, const QStringList &texts)
{
    // Names count from 1 while i counts from 0: two texts give cxCheckBox1 and cxCheckBox2.
    QList<QPair<QString, QString>> boxes;
    for (int i = 0; i < texts.size(); ++i)
        boxes.append({QStringLiteral("cxCheckBox%1").arg(i + 1), texts.at(i)});
    form.addChecks(QStringLiteral("状态："), boxes);
}
