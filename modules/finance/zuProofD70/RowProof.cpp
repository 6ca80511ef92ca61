/*
 * Drives one voucher line from a single event filter on its four editors. Enter walks from summary
 * to item to an amount and on to the next line; Up and Down move between lines. The item's code
 * and name are kept apart from the text in the item editor, and change through the setters or when
 * the owner's callback accepts. The amounts live only as text in their editors and are parsed on
 * reading. The owner links neighbouring lines and sets the callbacks; without them the line can be
 * typed in but accepts no item.
 */
#include "modules/finance/zuProofD70/RowProof.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// These numbers index m_widths and run left to right, so column + 1 and column - 1 are the
// neighbours eventFilter() moves to.
enum Column { Memo = 0, Item = 1, Debit = 2, Lender = 3 };

QString moneyText(double value)
{
    // The C locale writes 1234.5 as 1234.50 whatever the system settings, and the getters read
    // with the same locale.
    return QLocale(QLocale::C).toString(value, 'f', 2);
}

bool ctrlOnly(const QKeyEvent *key)
{
    // Arrow keys may carry the keypad flag, which is ignored here. Ctrl+Shift stays with the
    // editor, for selecting text.
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// A key that starts a new amount: a digit, the decimal point or the sign, without Ctrl or Alt.
bool startsAmount(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = key->text();
    return text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.') || text.at(0) == QLatin1Char('-'));
}

} // namespace

TRowProof::TRowProof(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(41);
    QFont font(QStringLiteral("宋体"), 12);
    font.setBold(true);
    auto make = [this, &font](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFont(font);
        edit->installEventFilter(this);
        return edit;
    };
    m_memo = make("memoEdit");
    m_btype = make("btypeEdit");
    m_debit = make("debitEdit");
    m_lender = make("lenderEdit");
    for (QLineEdit *amount : {m_debit, m_lender}) {
        // At most two decimals; standard notation refuses input such as 1e5.
        auto *validator = new QDoubleValidator(-1e12, 1e12, 2, amount);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(QLocale(QLocale::C));
        amount->setValidator(validator);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setText(moneyText(0));
        // textChanged fires for typing and for setText() alike, so the owner's totals follow both.
        // The pairing below hangs on textEdited, which setText() does not raise: zeroing the other
        // amount does not come back to zero this one, and setDebitvalue() and setLendervalue()
        // leave the other amount alone.
        connect(amount, &QLineEdit::textChanged, this, [this] {
            if (OnMoneyChange)
                OnMoneyChange(this);
        });
        // Only what the editor took clears the other amount: a key the validator refused did not.
        connect(amount, &QLineEdit::textEdited, this, [this, amount] {
            (amount == m_debit ? m_lender : m_debit)->setText(moneyText(0));
        });
    }
    layoutEditors();
}

void TRowProof::setWidths(int memolen, int btypelen, int debitlen, int lenderlen)
{
    m_widths[Memo] = memolen;
    m_widths[Item] = btypelen;
    m_widths[Debit] = debitlen;
    m_widths[Lender] = lenderlen;
    layoutEditors();
}

void TRowProof::layoutEditors()
{
    // Each editor one pixel taller than the panel, starting one pixel above it, so that the
    // borders of neighbouring rows and columns overlap into single lines.
    const int h = height() + 1;
    m_memo->setGeometry(-1, -1, m_widths[Memo], h);
    m_btype->setGeometry(m_widths[Memo] - 2, -1, m_widths[Item] - 1, h);
    m_debit->setGeometry(m_widths[Memo] + m_widths[Item] - 1, -1, m_widths[Debit], h);
    // With the default widths this is 260 + 220 + 165 + 2 = 647, and the line becomes 647 + 165 =
    // 812 wide.
    const int lenderLeft = m_widths[Memo] + m_widths[Item] + m_widths[Debit] + 2;
    m_lender->setGeometry(lenderLeft, -1, m_widths[Lender], h);
    setFixedWidth(lenderLeft + m_widths[Lender]);
}

QString TRowProof::memovalue() const
{
    return m_memo->text();
}

void TRowProof::setMemovalue(const QString &text)
{
    m_memo->setText(text);
}

double TRowProof::debitvalue() const
{
    // An empty or unfinished text, such as a lone minus sign, reads as 0.
    return QLocale(QLocale::C).toDouble(m_debit->text());
}

void TRowProof::setDebitvalue(double value)
{
    m_debit->setText(moneyText(value));
}

double TRowProof::lendervalue() const
{
    return QLocale(QLocale::C).toDouble(m_lender->text());
}

void TRowProof::setLendervalue(double value)
{
    m_lender->setText(moneyText(value));
}

void TRowProof::setBtypecode(const QString &code)
{
    m_code = code;
    showItem(m_btype->hasFocus());
}

void TRowProof::setBtypename(const QString &name)
{
    m_name = name;
    showItem(m_btype->hasFocus());
}

void TRowProof::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QLineEdit *edit : {m_memo, m_btype, m_debit, m_lender})
        edit->setReadOnly(readOnly);
}

void TRowProof::showItem(bool editing)
{
    // Leaving the editor rebuilds the text from m_code, so a code typed without Enter is dropped.
    // Code 12 with the name Rent shows as [12]Rent.
    if (editing)
        m_btype->setText(m_code);
    else
        m_btype->setText(m_code.isEmpty() ? QString()
                                          : QLatin1Char('[') + m_code + QLatin1Char(']') + m_name);
}

QLineEdit *TRowProof::editor(int column) const
{
    switch (column) {
    case Memo:
        return m_memo;
    case Item:
        return m_btype;
    case Debit:
        return m_debit;
    default:
        return m_lender;
    }
}

int TRowProof::columnOf(QObject *editor) const
{
    for (int c = Memo; c <= Lender; ++c) {
        if (this->editor(c) == editor)
            return c;
    }
    return -1;
}

void TRowProof::focusColumn(TRowProof *row, int column)
{
    // Above the first line and below the last one the neighbour is null, and the focus stays where
    // it is.
    if (row)
        row->editor(column)->setFocus();
}

void TRowProof::itemEntered()
{
    if (m_readOnly)
        return;
    // The callback gets copies: on a refusal m_code and m_name keep the former item, while the
    // typed text stays for correction.
    QString code = m_btype->text();
    QString name;
    bool accepted = false;
    if (OnBTypeKeyPress)
        OnBTypeKeyPress(this, code, name, accepted);
    if (!accepted)
        return;
    m_code = code;
    m_name = name;
    m_btype->setText(m_code);
    // On to the amount: the paid one when the row above received money, else the received one.
    if (!m_prior)
        m_debit->setFocus();
    else if (m_prior->debitvalue() != 0)
        m_lender->setFocus();
    else
        m_debit->setFocus();
}

void TRowProof::itemDoubleClicked()
{
    if (m_readOnly)
        return;
    QString code;
    QString name;
    bool accepted = false;
    if (OnBTypeDblClick)
        OnBTypeDblClick(this, code, name, accepted);
    if (!accepted)
        return;
    m_code = code;
    m_name = name;
    m_btype->setText(code.isEmpty() ? name : QLatin1Char('[') + code + QLatin1Char(']') + name);
}

bool TRowProof::eventFilter(QObject *watched, QEvent *event)
{
    const int column = columnOf(watched);
    if (column < 0)
        return QFrame::eventFilter(watched, event);
    if (column == Item) {
        // Focus events change only the text shown and still go on to the editor; the double click
        // ends here.
        if (event->type() == QEvent::FocusIn)
            showItem(true);
        else if (event->type() == QEvent::FocusOut)
            showItem(false);
        else if (event->type() == QEvent::MouseButtonDblClick) {
            itemDoubleClicked();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Up) {
        focusColumn(m_prior, column);
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        focusColumn(m_next, column);
        return true;
    }
    // In the last column Ctrl+Right falls through to the editor's own handling, as Ctrl+Left does
    // in the first.
    if (ctrlOnly(key) && key->key() == Qt::Key_Right && column < Lender) {
        editor(column + 1)->setFocus();
        return true;
    }
    if (ctrlOnly(key) && key->key() == Qt::Key_Left && column > Memo) {
        editor(column - 1)->setFocus();
        return true;
    }
    switch (column) {
    case Memo:
        if (enter) {
            m_btype->setFocus();
            return true;
        }
        break;
    case Item:
        if (enter) {
            itemEntered();
            return true;
        }
        break;
    case Debit:
    case Lender:
        if (enter) {
            focusColumn(m_next, Memo);
            return true;
        }
        // Typing into a zero amount replaces it, wherever the cursor stands.
        if (!m_readOnly && startsAmount(key)) {
            auto *amount = static_cast<QLineEdit *>(watched);
            // Typing 5 at the end of 0.00 would make 0.005, a third decimal the validator refuses,
            // so the zero goes first. A selection is left alone, since the key replaces it.
            if (!amount->hasSelectedText() && QLocale(QLocale::C).toDouble(amount->text()) == 0)
                amount->clear();
        }
        break;
    }
    return QFrame::eventFilter(watched, event);
}
