#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/admin/zupower_global.h"

#include <QVariantMap>

// "用户信息查询": the conditions of the user list, with saved search schemes like every search
// dialog. The departments are listed in tree order (each one followed by its subtree).
class ZUPOWER_EXPORT TfrmEmpFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmEmpFind(QWidget *parent = nullptr);

    // The conditions as a where-clause tail (" and ...") with their bound values.
    QString conditions(QVariantMap *params) const;

protected:
    void prepareEditors() override;
};
