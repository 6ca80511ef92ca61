#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "用户信息查询": the conditions of the user list, read by the opener by editor name. The
// departments are listed in tree order.
class ZUPOWER_EXPORT TfrmEmpFind : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmEmpFind(QWidget *parent = nullptr);

    // The conditions as a where-clause tail (" and ...") with its bound values.
    QString conditions(QVariantMap *params) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_depart = nullptr;
    QList<QLineEdit *> m_texts;
    QCheckBox *m_left = nullptr;
    bool m_filled = false;
};
