#pragma once

#include "design/designer/zudesign_global.h"
#include "framework/IModuleForm.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class DataGrid;
class PropertyPanel;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class SqlDataSet;
class TFdm_DesignWin;

// "报表查询设计": designs report windows: the statement in three parts, how each result column is
// shown, and the condition window laid out from the condition controls; each design is kept in
// zu_search with a command that opens it. Works on the connection "dbconn".
//
// "保存" writes into the design that is open (the one last opened, added or saved), whatever row
// of the list is current.
class ZUDESIGN_EXPORT TFDM_DesignMain : public QDialog, public IModuleForm
{
    Q_OBJECT
    Q_INTERFACES(IModuleForm)
public:
    explicit TFDM_DesignMain(QWidget *parent = nullptr);
    ~TFDM_DesignMain() override;

    int myShowWin(bool IsModal, const QString &Param) override;

    // The design window, made on first need.
    TFdm_DesignWin *designWin();
    bool hasDesignWin() const { return m_designWin != nullptr; }
    int openSearchId() const { return m_openSearchId; }
    SqlDataSet *searchList() const { return q_search; }
    PropertyPanel *inspector() const { return m_inspector; }

    void CompileSQL();
    void ListViewToParamSQL();
    void ParamSQLtoSQL();
    void ParamSQLtoListView();
    void SaveStreamtoDatabase();
    // Opens the design of the list's current row.
    void Databaseloadstream();

    void btAddClick();
    void btEditClick();
    void btSaveClick();
    void btExportClick();
    void btImportClick();
    void btDesignClick();
    void chooseProperty(const QString &name);

private:
    void buildSqlPage(QWidget *page);
    void buildFieldPage(QWidget *page);
    void buildLayoutPage(QWidget *page);
    void pageChanged(int index);
    void showFieldRow();
    void reloadList(int searchId);
    void keepDesignSize();
    bool guard(const std::function<void()> &body);

    SqlDataSet *q_search = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLineEdit *m_fieldName = nullptr;
    QLineEdit *m_caption = nullptr;
    QLineEdit *m_type = nullptr;
    QLineEdit *m_format = nullptr;
    QCheckBox *m_show = nullptr;
    QCheckBox *m_sum = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_design = nullptr;
    PropertyPanel *m_inspector = nullptr;
    QPointer<TFdm_DesignWin> m_designWin;
    int m_openSearchId = 0;
    bool m_modal = false;
    bool m_filling = false;
};
