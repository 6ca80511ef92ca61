#pragma once

#include "framework/ufrmBase.h"

class QLineEdit;

// Asks for the name of a search scheme ("查询方案编辑"): OK only with a name that is not blank.
class ZUBASE_EXPORT TfrmFindBaseEdit : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmFindBaseEdit(QWidget *parent = nullptr);

    // The name as typed (not trimmed).
    QString schemeName() const;
    void setSchemeName(const QString &name);

private:
    void cxButton1Click();

    QLineEdit *m_name = nullptr;
};
