#pragma once

#include "design/report/zureport_global.h"

#include <QDialog>

class TWQParamSQL;

// The condition window of a designed report: a stage of fixed size that takes the stored design
// (the composer "ParamSQL" and the condition controls). Its search button fills the grid of the
// report window that owns it.
class ZUREPORT_EXPORT TfrmReportFind : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportFind(QWidget *owner = nullptr);

    // Loads design SearchID from zu_search on the connection "dbconn": nothing when there is no
    // such row; a design with content replaces the stage and gives the window its name as
    // caption; then the window takes the stored size and the controls are prepared for a run.
    // Content that cannot be read throws AppError and leaves the stage empty.
    void DatabaseLoadStream(int SearchID);
    QWidget *stage() const { return m_stage; }
    TWQParamSQL *composer() const;

private:
    QWidget *m_stage = nullptr;
};
