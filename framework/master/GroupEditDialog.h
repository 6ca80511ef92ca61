#pragma once

#include "framework/ufrmBase.h"

#include <QList>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;

// The name-and-parent dialog of a group tree: heading Label2, parent combo cxComboBox1 (entries
// with their group ids), name cxTextEdit1; "确定(&O)" accepts only a name that is not blank.
class ZUBASE_EXPORT GroupEditDialog : public TfrmBase
{
    Q_OBJECT

public:
    GroupEditDialog(const QString &caption, const QString &parentLabel, const QString &nameLabel,
                    const QString &emptyName, QWidget *parent = nullptr);

    void setHeading(const QString &text);
    // The parent entries (id, text) and the one preselected (the first when absent).
    void setParents(const QList<std::pair<int, QString>> &parents, int selected);
    void setName(const QString &name);
    QString name() const;
    int parentId() const;
    QComboBox *parentBox() const { return m_parents; }

    void okClick();

private:
    QString m_emptyName;
    QLabel *m_heading = nullptr;
    QComboBox *m_parents = nullptr;
    QLineEdit *m_name = nullptr;
};
