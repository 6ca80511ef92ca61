#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The SMS document (短信定制单) as a document kind: a message and its recipients; the audit queues
// one outbox row per recipient.
class ZUBRM_EXPORT SmsDocument
{
public:
    static const DocumentKind &kind();

    // q_master: the document (parameter sms_id) with state_name.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the recipients ordered by seq, a row addressed by number and seq.
    static void prepareDetail(SqlDataSet &detail);
    // The list's statement before its conditions.
    static QString listSelect();
};
