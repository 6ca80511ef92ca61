/*
 * Builds the panel of download switches and time windows from two tables and moves values between
 * its controls and the DownSettings it was given. The constructor files the controls in m_flags
 * and m_windows under the tables' option and section numbers, so loading and storing are loops
 * over those maps. Showing the panel runs FormShow() and hiding it runs FormClose(), so edits
 * reach the settings only once the panel is hidden.
 */
#include "service/ufrmDown.h"

#include "service/DownSettings.h"
#include "service/OptionText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

struct Flag
{
    int option;
    const char *name;
    const char *caption;
};

// DOWNOPTION as the panel shows it; down_15 (CheckBox8) sits below the time windows.
const Flag downFlags[] = {
    {1, "CBPayDown", "已付款订单"},     {2, "CBSendDown", "已发货订单"},   {3, "CBFinashDown", "已完成订单"},
    {4, "CBCloseDown", "已关闭订单"},   {5, "CBRefundDown", "买家退款单"}, {6, "CheckBox2", "已付款分销单"},
    {7, "CheckBox3", "已发货分销单"},   {8, "CheckBox4", "已完成分销单"},  {9, "CheckBox5", "已关闭分销单"},
    {13, "CheckBox6", "退款中分销单"},  {14, "CheckBox7", "店铺会员管理"}, {16, "CBServiceDown", "客服信息"},
    {17, "CheckBox9", "分销产品及合同"}, {10, "CheckBox1", "标准商品类目"}, {11, "CBSalesDown", "出售中宝贝"},
    {12, "CBStoreDown", "仓库中宝贝"},
};

struct WindowRow
{
    // Key in m_windows and DownSettings::windows, the same number as the flag the window belongs
    // to.
    int section;
    const char *caption;
    // start days, start minutes, end days, end minutes
    std::array<const char *, 4> edits;
};

// The position in the braces decides what an edit holds, not its name: EdPayDayE stands second and
// so holds the start minutes. Options 10, 11, 12, 15, 16 and 17 have no window row.
const WindowRow windowRows[] = {
    {1, "已付款：", {"EdPayDayB", "EdPayDayE", "EdPayMUB", "EdPayMUE"}},
    {2, "已发货：", {"EdSendDayB", "EdSendDayE", "EdSendMUB", "EdSendMUE"}},
    {3, "已完成：", {"EdFinashDayB", "EdFinashDayE", "EdFinashMUB", "EdFinashMUE"}},
    {4, "已关闭：", {"EdCloseDayB", "EdCloseDayE", "EdCloseMUB", "EdCloseMUE"}},
    {5, "退货：", {"EdRefundDayB", "EdRefundDayE", "EdRefundMUB", "EdRefundMUE"}},
    {6, "已付款：", {"Edit1", "Edit2", "Edit3", "Edit4"}},
    {7, "已发货：", {"Edit5", "Edit6", "Edit7", "Edit8"}},
    {8, "已完成：", {"Edit9", "Edit10", "Edit11", "Edit12"}},
    {9, "已关闭：", {"Edit13", "Edit14", "Edit15", "Edit16"}},
    {13, "退款中：", {"Edit17", "Edit18", "Edit19", "Edit20"}},
    {14, "最近交易：", {"Edit21", "Edit22", "Edit23", "Edit24"}},
};

QCheckBox *makeBox(const char *name, const char *caption, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The settings are kept by reference and have to outlive the panel.
TfrmDown::TfrmDown(DownSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmDown"));
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    auto *gbDown = new QGroupBox(QStringLiteral("下载选项"), this);
    gbDown->setObjectName(QStringLiteral("GBDown"));
    auto *flags = new QGridLayout(gbDown);
    int i = 0;
    for (const Flag &flag : downFlags) {
        QCheckBox *box = makeBox(flag.name, flag.caption, gbDown);
        // Three boxes to a row: the fifth entry has i = 4 and lands in row 1, column 1.
        flags->addWidget(box, i / 3, i % 3);
        m_flags.insert(flag.option, box);
        ++i;
    }
    // The customer-service download is switched in the file only.
    m_flags.value(16)->setEnabled(false);
    outer->addWidget(gbDown);

    auto *gbMuDown = new QGroupBox(QStringLiteral("下载详细选项"), this);
    gbMuDown->setObjectName(QStringLiteral("GBMuDown"));
    auto *rows = new QGridLayout(gbMuDown);
    rows->addWidget(new QLabel(QStringLiteral("开始时间"), gbMuDown), 0, 1, 1, 4, Qt::AlignCenter);
    rows->addWidget(new QLabel(QStringLiteral("< 系统当前时间 <"), gbMuDown), 0, 5, Qt::AlignCenter);
    rows->addWidget(new QLabel(QStringLiteral("结束时间"), gbMuDown), 0, 6, 1, 4, Qt::AlignCenter);
    const char *const units[] = {"天", "分前", "天", "分后"};
    // Each edit's unit label takes the next column, 2, 4, 7 and 9; column 5 stays free under the
    // heading for the current time.
    const int columns[] = {1, 3, 6, 8};
    int row = 1;
    for (const WindowRow &w : windowRows) {
        rows->addWidget(new QLabel(QString::fromUtf8(w.caption), gbMuDown), row, 0, Qt::AlignRight);
        std::array<QLineEdit *, 4> edits{};
        for (int k = 0; k < 4; ++k) {
            auto *edit = new QLineEdit(gbMuDown);
            edit->setObjectName(QLatin1String(w.edits[k]));
            edit->setFixedWidth(40);
            edit->setAlignment(Qt::AlignRight);
            rows->addWidget(edit, row, columns[k]);
            rows->addWidget(new QLabel(QString::fromUtf8(units[k]), gbMuDown), row, columns[k] + 1);
            edits[k] = edit;
        }
        m_windows.insert(w.section, edits);
        ++row;
    }
    // Box 15 joins m_flags although it sits in the other group, so that it is loaded and stored
    // with the rest. The box after it is kept apart and handled by its own lines.
    m_flags.insert(15, makeBox("CheckBox8", "下载会员信息时，同时下载最后一次订单", gbMuDown));
    m_down17_1 = makeBox("CheckBox10", "下载合同信息时，同时下载产品分销记录", gbMuDown);
    rows->addWidget(m_flags.value(15), row++, 0, 1, 10);
    rows->addWidget(m_down17_1, row++, 0, 1, 10);
    outer->addWidget(gbMuDown);

    // setChecked() does not emit clicked. With toggled instead, FormShow() could overwrite the
    // stored state of the dependent boxes while it fills the panel.
    connect(m_flags.value(14), &QCheckBox::clicked, this, &TfrmDown::CheckBox7Click);
    connect(m_flags.value(17), &QCheckBox::clicked, this, &TfrmDown::CheckBox9Click);
}

void TfrmDown::FormShow()
{
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(m_settings.down.at(it.key()));
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        // A section missing in the settings shows its default window; FormClose() then stores it
        // as an entry.
        const TimeWindow w = m_settings.windows.value(it.key(), DownSettings::defaultWindow(it.key()));
        const int values[] = {w.startDays, w.startMinutes, w.endDays, w.endMinutes};
        for (int k = 0; k < 4; ++k)
            it.value()[k]->setText(QString::number(values[k]));
    }
    m_down17_1->setChecked(m_settings.down17_1);
}

void TfrmDown::FormClose()
{
    // The disabled box 16 takes the same way back, so it returns the value FormShow() gave it.
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        m_settings.down.at(it.key()) = it.value()->isChecked();
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        const auto &edits = it.value();
        // The order must match the one in FormShow(): the texts 3, 0, 0, 30 mean three start days
        // and thirty end minutes.
        m_settings.windows[it.key()] = {OptionText::toNumber(edits[0]->text()),
                                        OptionText::toNumber(edits[1]->text()),
                                        OptionText::toNumber(edits[2]->text()),
                                        OptionText::toNumber(edits[3]->text())};
    }
    m_settings.down17_1 = m_down17_1->isChecked();
}

void TfrmDown::CheckBox7Click()
{
    // Copies both states, so clearing box 14 clears box 15 too; box 15 can still be changed on its
    // own afterwards.
    m_flags.value(15)->setChecked(m_flags.value(14)->isChecked());
}

void TfrmDown::CheckBox9Click()
{
    m_down17_1->setChecked(m_flags.value(17)->isChecked());
}

void TfrmDown::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for instance when the window is minimised or
    // restored. Skipping them leaves the controls as the user left them.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TfrmDown::hideEvent(QHideEvent *event)
{
    // A hide made by the program stores the values, whether it came from hide() or close().
    if (!event->spontaneous())
        FormClose();
    QWidget::hideEvent(event);
}
