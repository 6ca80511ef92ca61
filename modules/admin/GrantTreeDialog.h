#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

#include <QVariant>

class QPushButton;
class QTreeWidget;

// The two grant dialogs: a tri-state check tree `TreeVMenu` of one user's or one role's grants,
// "保存" and "退出". A checked or partly checked node is granted. A save is one transaction:
// "保存成功！", or "保存失败！" with nothing written and the tree as it was.
class ZUPOWER_EXPORT GrantTreeDialog : public TfrmBase
{
    Q_OBJECT

public:
    explicit GrantTreeDialog(const QString &caption, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }

protected:
    // For whom the dialog works: a user's code, or a role's id.
    bool m_forRole = false;
    QVariant m_subject;

    // Writes the tree for the subject; throws AppError.
    virtual void writeTree(bool forRole, const QVariant &subject) = 0;
    // Runs writeTree; false (nothing written) when it failed.
    bool saveTree(bool forRole, const QVariant &subject);

private:
    void saveClicked();

    QTreeWidget *m_tree = nullptr;
};
