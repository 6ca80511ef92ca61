#pragma once

#include "framework/ufrmBase.h"
#include "modules/finance/zuProofD70/zuproof_global.h"

#include <QList>
#include <memory>

class DocumentService;
class FieldDateEdit;
class FieldLineEdit;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SqlDataSet;
class TRowProof;

// 资金流水凭证: a cash-journal voucher shown as a paper form: a booking date, line rows of
// summary, item, amount received and amount paid (TRowProof, at least eight), and their totals.
// Its queries stay on the fixed connection "dbconn", and its save (the number included) runs in a
// transaction on that same connection. While it exists, every mouse wheel turn of the
// application also scrolls its rows one page.
class ZUPROOF_EXPORT TfrmProof : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmProof(QWidget *parent = nullptr);
    ~TfrmProof() override;

    QString FDocID;

    SqlDataSet *masterQuery() const { return q_master; }
    SqlDataSet *detailQuery() const { return q_detail; }
    const QList<TRowProof *> &rows() const { return m_rows; }
    double debitTotal() const;
    double lenderTotal() const;
    QScrollArea *scrollBox() const { return m_scroll; }

    void myopen_Proof();
    void ShowRowProofs(int count);
    void ShowRowProof(TRowProof *&row, TRowProof *prior);
    void OnBTypeKeyPress(TRowProof *sender, QString &code, QString &name, bool &state);
    void OnBTypeDblClick(TRowProof *sender, QString &code, QString &name, bool &state);
    void OnMoneyChange(TRowProof *sender);

    void m_LBNewClick();
    void m_LBNewItemClick();
    void m_LBSaveClick();
    void m_LBAuditClick();
    void m_LBCancelClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    int shownState() const;
    void refreshHeader();
    // The rows on screen as the detail set's cached changes: every stored row deleted, every row
    // that holds an item or an amount inserted at its position.
    void rowsIntoDetail();
    void refuse(const QString &message, const QString &editor = {});
    DocumentService &service();

    SqlDataSet *q_master = nullptr;
    SqlDataSet *q_detail = nullptr;
    std::unique_ptr<DocumentService> m_service;
    QList<TRowProof *> m_rows;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowBox = nullptr;
    QLabel *m_state = nullptr;
    FieldDateEdit *m_date = nullptr;
    QLineEdit *m_debitTotal = nullptr;
    QLineEdit *m_lenderTotal = nullptr;
    bool m_rowsChanged = false;
    bool m_shown = false;
};
