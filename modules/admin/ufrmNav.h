#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class DataGrid;
class FieldLineEdit;
class QLabel;
class SqlDataSet;

// "系统菜单定义": the top-level systems with their pictures; opens the menu editor of one.
class ZUPOWER_EXPORT TfrmNav : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmNav(QWidget *parent = nullptr);

    SqlDataSet *systems() const { return m_nav; }
    // The picture chosen for the current system: stored relative to the program folder when it lies
    // under it.
    void setImageFile(const QString &path);
    // A chosen picture's path as stored: relative (with "/") when it lies under programDir.
    static QString storedImagePath(const QString &chosen, const QString &programDir);

    // The toolbar's actions (also reached by their buttons).
    bool post();
    bool deleteCurrent();
    void openMenuEditor();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rowChanged();
    void showImage();
    void chooseImage();
    // Applies the cache in one transaction; on a failure the cache stays for a retry.
    void applyAll();

    SqlDataSet *m_nav = nullptr;
    DataGrid *m_grid = nullptr;
    FieldLineEdit *m_navId = nullptr;
    QLabel *m_image = nullptr;
    bool m_opened = false;
};
