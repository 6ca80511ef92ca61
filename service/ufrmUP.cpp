/*
 * Shows the upload options and edits them in the DownSettings object it holds by reference, which
 * must outlive the panel. Settings are copied into the controls when the panel is shown and back
 * when it is hidden, so edits reach the settings only on hiding. The check boxes are tied to their
 * settings by option number. The red placeholder labels act as buttons through an event filter and
 * put their captions into the message template.
 */
#include "service/ufrmUP.h"

#include "service/DownSettings.h"
#include "service/OptionText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

struct Flag
{
    int option;
    const char *name;
    const char *caption;
};

// The position in the table decides the grid cell, the option number the setting. A new row needs
// a matching entry in settings.up, because at() does not create one.
const Flag upFlags[] = {
    {1, "CBStoreUp", "库存同步"}, {2, "CBPriceUp", "价格同步"}, {3, "CBNameUp", "名称同步"},
    {4, "CBSendUp", "同步发货"},  {5, "CheckBox1", "自动橱窗"}, {6, "CheckBox2", "自动上架"},
    {7, "CheckBox3", "同步会员"},
};

struct Placeholder
{
    const char *name;
    const char *caption;
    const char *description;
};

const Placeholder placeholders[] = {
    {"Label7", "{logisName}", "物流公司："},
    {"Label8", "{logisNum}", "物流单号："},
    {"Label9", "{consignee}", "收货人："},
    {"Label10", "{shopName}", "收货店铺："},
};

QCheckBox *makeBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TfrmUP::TfrmUP(DownSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmUP"));
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    auto *gbUp = new QGroupBox(QStringLiteral("上传选项"), this);
    gbUp->setObjectName(QStringLiteral("GBUp"));
    auto *flags = new QGridLayout(gbUp);
    int i = 0;
    for (const Flag &flag : upFlags) {
        QCheckBox *box = makeBox(flag.name, QString::fromUtf8(flag.caption), gbUp);
        // Four boxes to a row: the fifth (i = 4) lands in row 1, column 0, and the seventh (i = 6)
        // in row 1, column 2.
        flags->addWidget(box, i / 4, i % 4);
        m_flags.insert(flag.option, box);
        ++i;
    }
    // Option 2 is the price box. Its row has to stay in upFlags, since value() would return null
    // for a missing key and the next line uses the pointer.
    QCheckBox *price = m_flags.value(2);
    QPalette red = price->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    price->setPalette(red);
    QFont bold = price->font();
    bold.setBold(true);
    price->setFont(bold);
    price->setToolTip(QStringLiteral("需要短授权(二次授权)"));
    outer->addWidget(gbUp);

    auto *gbMuUp = new QGroupBox(QStringLiteral("上传详细选项"), this);
    gbMuUp->setObjectName(QStringLiteral("GBMuUp"));
    auto *details = new QVBoxLayout(gbMuUp);

    auto *stock = new QHBoxLayout;
    stock->addWidget(new QLabel(QStringLiteral("淘宝库存＝本地库存 +"), gbMuUp));
    // The edit and its up-down control are one spin box here; the edit keeps its own name.
    m_upDown1 = new QSpinBox(gbMuUp);
    m_upDown1->setObjectName(QStringLiteral("UpDown1"));
    m_upDown1->setRange(0, 1000);
    if (auto *edit = m_upDown1->findChild<QLineEdit *>())
        edit->setObjectName(QStringLiteral("Edit1"));
    stock->addWidget(m_upDown1);
    m_checkBox4 = makeBox("CheckBox4", QStringLiteral("零库存下架"), gbMuUp);
    stock->addWidget(m_checkBox4);
    stock->addStretch(1);
    details->addLayout(stock);

    m_checkBox5 = makeBox("CheckBox5", QStringLiteral("同步发货同步短信模板："), gbMuUp);
    details->addWidget(m_checkBox5);
    m_richEdit1 = new QTextEdit(gbMuUp);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // Pasted formatting is dropped, so toPlainText() loses nothing the user can see.
    m_richEdit1->setAcceptRichText(false);
    m_richEdit1->setFixedHeight(72);
    details->addWidget(m_richEdit1);

    auto *legend = new QGridLayout;
    int p = 0;
    for (const Placeholder &ph : placeholders) {
        auto *description = new QLabel(QString::fromUtf8(ph.description), gbMuUp);
        auto *label = new QLabel(QString::fromUtf8(ph.caption), gbMuUp);
        label->setObjectName(QLatin1String(ph.name));
        QPalette labelRed = label->palette();
        labelRed.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(labelRed);
        label->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so eventFilter() watches for the mouse release.
        label->installEventFilter(this);
        m_placeholders.append(label);
        // Each entry takes two columns and each row holds two entries: the fourth (p = 3) puts its
        // description in row 1, column 2, and its label in column 3.
        legend->addWidget(description, p / 2, (p % 2) * 2, Qt::AlignRight);
        legend->addWidget(label, p / 2, (p % 2) * 2 + 1);
        ++p;
    }
    details->addLayout(legend);
    outer->addWidget(gbMuUp);
}

void TfrmUP::FormShow()
{
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(m_settings.up.at(it.key()));
    m_upDown1->setValue(m_settings.up1_1);
    // Read back from the control, because the spin box clamps: a stored 1500 is shown, and
    // remembered here, as 1000.
    m_shownOffset = m_upDown1->value();
    m_checkBox4->setChecked(m_settings.up1_2);
    m_checkBox5->setChecked(m_settings.up4_2);
    m_richEdit1->setPlainText(m_settings.up4_1);
}

void TfrmUP::FormClose()
{
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        m_settings.up.at(it.key()) = it.value()->isChecked();
    // Takes in a number that was typed but not yet committed by Enter or a change of focus.
    m_upDown1->interpretText();
    // With 1500 stored and 1000 shown, an untouched box still equals m_shownOffset and 1500
    // survives; entering 20 differs and is stored.
    if (m_upDown1->value() != m_shownOffset)
        m_settings.up1_1 = m_upDown1->value();
    m_settings.up1_2 = m_checkBox4->isChecked();
    m_settings.up4_2 = m_checkBox5->isChecked();
    m_settings.up4_1 = OptionText::oneLine(m_richEdit1->toPlainText());
}

void TfrmUP::Label7Click(QLabel *caption)
{
    QTextCursor cursor = m_richEdit1->textCursor();
    // Without a selection the start is the cursor position and the length 0, so the replacement
    // becomes an insertion.
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    m_richEdit1->setPlainText(
        OptionText::replaceRange(m_richEdit1->toPlainText(), start, length, caption->text()));
    // setPlainText() resets the cursor and clears the undo history, so the cursor is fetched anew.
    // It is put back in front of the inserted caption, and a second click therefore inserts before
    // the first.
    cursor = m_richEdit1->textCursor();
    cursor.setPosition(start);
    m_richEdit1->setTextCursor(cursor);
}

bool TfrmUP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *label = qobject_cast<QLabel *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Returning true ends the event here. Other buttons and other watched objects go on to the
        // base class.
        if (label && m_placeholders.contains(label) && mouse->button() == Qt::LeftButton) {
            Label7Click(label);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmUP::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example on minimise and restore.
    // Reloading then would overwrite edits that have not been stored yet.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TfrmUP::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        FormClose();
    QWidget::hideEvent(event);
}
