/*
 * Describes the SMS document and fills its master and detail data sets with their selects and
 * write statements. Both selects read one table without joins, and only the master gets a
 * calculated field, whose text comes from the shared description kind() returns.
 */
#include "modules/stock/SmsDocument.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"

namespace {

const QString masterColumns =
    QStringLiteral("sms_id,content,memo,sms_state,input_ren,input_time,audit_ren,audit_time");
// One string gives both the insert's columns and its values, so their positions agree.
const QString detailColumns = QStringLiteral("sms_id,seq,mobile,content_head");

QString placeholders(const QString &columns)
{
    // "sms_id,seq" becomes ":sms_id,:seq".
    return QLatin1Char(':') + QString(columns).replace(QLatin1Char(','), QLatin1String(",:"));
}

QString assignments(const QString &columns)
{
    // "sms_id,seq" becomes "sms_id=:sms_id,seq=:seq".
    QStringList parts;
    for (const QString &column : columns.split(QLatin1Char(',')))
        parts.append(column + QStringLiteral("=:") + column);
    return parts.join(QLatin1Char(','));
}

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("短信定制单");
    k.prefix = QStringLiteral("DX");
    k.masterTable = QStringLiteral("zu_sms_master");
    k.detailTable = QStringLiteral("zu_sms_detail");
    k.keyColumn = QStringLiteral("sms_id");
    k.stateColumn = QStringLiteral("sms_state");
    k.procedure = QStringLiteral("zu_audit_sms");
    k.printTemplate = QStringLiteral("RMSMS.rmf");
    k.listTemplate = QStringLiteral("RMSMSList.rmf");
    k.messages = DocumentMessages::standard(k.displayName);
    // These replace four of the standard texts, so they must follow the assignment above, which
    // would overwrite them.
    k.messages.auditCancelled = QStringLiteral("此【短信定制单】已经取消,不能再审核！");
    k.messages.auditAudited = QStringLiteral("此【短信定制单】已审核,不能再审核！");
    k.messages.cancelCancelled = QStringLiteral("此【短信定制单】已经取消,不能再取消！");
    k.messages.cancelAudited = QStringLiteral("已审核的单据,不能再取消！");
    return k;
}

} // namespace

const DocumentKind &SmsDocument::kind()
{
    static const DocumentKind sms = makeKind();
    return sms;
}

void SmsDocument::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral("select * from zu_sms_master where sms_id=:sms_id"));
    master.setUpdateSql({QStringLiteral("update zu_sms_master set %1 where sms_id=:OLD_sms_id")
                             .arg(assignments(masterColumns))},
                        {QStringLiteral("insert into zu_sms_master(%1) values(%2)")
                             .arg(masterColumns, placeholders(masterColumns))},
                        {QStringLiteral("delete from zu_sms_master where sms_id=:OLD_sms_id")});
    // The calculated field is evaluated after this call returns; the pointer stays valid because
    // kind() returns a static object.
    const DocumentKind *sms = &kind();
    master.addCalculatedField(
        QStringLiteral("state_name"), QMetaType(QMetaType::QString), [sms](const SqlDataSet::Row &row) {
            return QVariant(sms->stateName(row.value(QStringLiteral("sms_state")).toInt()));
        });
}

void SmsDocument::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(QStringLiteral("select * from zu_sms_detail where sms_id=:sms_id order by seq"));
    // seq tells the rows of one document apart, so the same mobile may occur twice. The update may
    // change seq itself, hence the separate OLD_seq.
    const QString where = QStringLiteral(" where sms_id=:OLD_sms_id and seq=:OLD_seq");
    detail.setUpdateSql({QStringLiteral("update zu_sms_detail set %1").arg(assignments(detailColumns)) + where},
                        {QStringLiteral("insert into zu_sms_detail(%1) values(%2)")
                             .arg(detailColumns, placeholders(detailColumns))},
                        {QStringLiteral("delete from zu_sms_detail") + where});
}

QString SmsDocument::listSelect()
{
    // The condition that is true for every row and the trailing blank let each filter be appended
    // as "and ...", even the first.
    return QStringLiteral("select * from zu_sms_master where 1=1 ");
}
