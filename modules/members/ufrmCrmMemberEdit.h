#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/members/zucrm_global.h"

#include <QVariantMap>

class QComboBox;
class QTreeWidget;

// 会员信息: a shop member's province, city, grade, status and groups, on the member list's row.
// The save writes the member, its memberships and their queue rows in one transaction.
class ZUCRM_EXPORT TfrmCrmMemberEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmCrmMemberEdit(MasterDescription description, QWidget *parent = nullptr);

    QComboBox *statusBox() const { return m_status; }
    QComboBox *relationBox() const { return m_relation; }
    // The shop's groups of status 1: group id in column 0, name in column 1, ticked when a member.
    QTreeWidget *groupList() const { return m_groups; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    static MasterDescription withSave(MasterDescription description, TfrmCrmMemberEdit *dialog);
    void FormShow();
    void writeMember(const QSqlDatabase &db, SqlDataSet &row);

    QComboBox *m_status = nullptr;
    QComboBox *m_relation = nullptr;
    QTreeWidget *m_groups = nullptr;
    QVariantMap m_before; // the member's row as stored, for the queue
    bool m_shown = false;
};
