/*
 * Builds the condition window of a report from a stored design. The constructor makes an empty
 * stage that fills the dialog, and DatabaseLoadStream later puts the design's controls on it. The
 * composer is looked up by object name on the stage, so it can be found only after a load.
 */
#include "design/report/ufrmReportFind.h"

#include "db/SqlStatement.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQParamSQL.h"
#include "framework/Session.h"

#include <QVBoxLayout>

TfrmReportFind::TfrmReportFind(QWidget *owner)
    : QDialog(owner)
    , m_stage(new QWidget(this))
{
    setObjectName(QStringLiteral("frmReportFind"));
    setWindowTitle(QStringLiteral("frmReportFind"));
    m_stage->setObjectName(QStringLiteral("DesignStage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
    resize(400, 300);
}

TWQParamSQL *TfrmReportFind::composer() const
{
    return m_stage->findChild<TWQParamSQL *>(QStringLiteral("ParamSQL"));
}

void TfrmReportFind::DatabaseLoadStream(int SearchID)
{
    // The false argument hands back the connection as it stands, without trying to open it.
    const QSqlDatabase db = QSqlDatabase::database(Session::fixedConnectionName, false);
    QSqlQuery row = Sql::exec(db, QStringLiteral("select search_name, search_content from zu_search"
                                                 " where search_id = :id"),
                              {{QStringLiteral("id"), SearchID}});
    if (!row.next())
        return;
    const QString name = Sql::value(row, 0).toString();
    const QByteArray content = Sql::value(row, 1).toByteArray();
    // Empty content keeps the stage and caption as they are, but the composer steps below still
    // run.
    if (!content.isEmpty()) {
        WQDesignDocument::load(content, m_stage);
        setWindowTitle(name);
    }
    TWQParamSQL *paramSql = composer();
    if (!paramSql)
        return;
    paramSql->hide(); // a part of the design, not of the condition window the user sees
    if (paramSql->ClientWidth() > 0 && paramSql->ClientHight() > 0)
        setFixedSize(paramSql->ClientWidth(), paramSql->ClientHight());
    // Comes last because it needs the controls that the load has created.
    paramSql->myInit(this);
}
