#pragma once

#include "design/report/zureport_global.h"
#include "framework/ufrmBase.h"

class DataGrid;
class QLabel;
class QTimer;
class SqlDataSet;

// The window of a designed report, opened by the command of a design (its id in FParam): it
// shows the design's condition window by itself once, shortly after it is first activated, and
// the rows of each search in its grid, from where they are printed, quick-printed or exported.
class ZUREPORT_EXPORT TfrmReport : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmReport(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh; }
    SqlDataSet *searchQuery() const { return Q_SEARCH; }
    QString searchId() const { return m_searchId; }

    void m_LBFindClick();
    void lbexcelClick();
    void m_BLSeepPrintClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormActivate();
    QString templateName() const;

    QLabel *Label1 = nullptr;
    DataGrid *DBGridEh = nullptr;
    SqlDataSet *Q_SEARCH = nullptr;
    QTimer *ShowFind = nullptr;
    QString m_searchId;
    bool m_shown = false;
    bool m_activated = false;
};
