#pragma once

#include "modules/finance/zuProofD70/zuproof_global.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLineEdit;

// TRowProof: one line of a cash-journal voucher, a panel of four editors (summary, item, amount
// received, amount paid) linked to the rows above and below for the keyboard. A line carries either
// a received or a paid amount: typing into one clears the other; typing into a zero amount
// replaces the zero. The item shows "[code]name" while
// it is not being edited; Enter in it asks the window (OnBTypeKeyPress) to accept the typed code.
class ZUPROOF_EXPORT TRowProof : public QFrame
{
    Q_OBJECT

public:
    // Sender, then by reference the item code text, the item name and the accepted flag.
    using TBTypeKeyPress = std::function<void(TRowProof *, QString &, QString &, bool &)>;
    using TBTypeDblClick = std::function<void(TRowProof *, QString &, QString &, bool &)>;
    using TMoneyChange = std::function<void(TRowProof *)>;

    explicit TRowProof(QWidget *parent = nullptr);

    void setWidths(int memolen, int btypelen, int debitlen, int lenderlen);
    int memolen() const { return m_widths[0]; }
    int btypelen() const { return m_widths[1]; }
    int debitlen() const { return m_widths[2]; }
    int lenderlen() const { return m_widths[3]; }

    QString memovalue() const;
    void setMemovalue(const QString &text);
    double debitvalue() const;
    void setDebitvalue(double value);
    double lendervalue() const;
    void setLendervalue(double value);
    QString btypecode() const { return m_code; }
    void setBtypecode(const QString &code);
    QString btypename() const { return m_name; }
    void setBtypename(const QString &name);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    TRowProof *prior() const { return m_prior; }
    TRowProof *nextRow() const { return m_next; }
    void setPrior(TRowProof *row) { m_prior = row; }
    void setNextRow(TRowProof *row) { m_next = row; }

    TBTypeKeyPress OnBTypeKeyPress;
    TBTypeDblClick OnBTypeDblClick;
    TMoneyChange OnMoneyChange;

    QLineEdit *memoEditor() const { return m_memo; }
    QLineEdit *btypeEditor() const { return m_btype; }
    QLineEdit *debitEditor() const { return m_debit; }
    QLineEdit *lenderEditor() const { return m_lender; }

    // Moves the focus to the editor of the same column in another row.
    static void focusColumn(TRowProof *row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *editor(int column) const;
    int columnOf(QObject *editor) const;
    void showItem(bool editing);
    void itemEntered();
    void itemDoubleClicked();
    void layoutEditors();

    QLineEdit *m_memo;
    QLineEdit *m_btype;
    QLineEdit *m_debit;
    QLineEdit *m_lender;
    int m_widths[4] = {260, 220, 165, 165};
    QString m_code;
    QString m_name;
    bool m_readOnly = false;
    QPointer<TRowProof> m_prior;
    QPointer<TRowProof> m_next;
};
