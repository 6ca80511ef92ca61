#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "部门信息": a department's parent (a fixed list) and name.
class ZUPOWER_EXPORT TfrmDepart : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmDepart(QWidget *parent = nullptr);

    void setHeading(const QString &text);
    // Replaces the parent list; each entry carries its department id.
    void addParent(int departId, const QString &name);
    void selectParent(int departId);
    int parentId() const;
    void setName(const QString &name);
    QString name() const;

private:
    void okClicked();

    QLabel *m_heading = nullptr;
    QComboBox *m_parent = nullptr;
    QLineEdit *m_name = nullptr;
};
