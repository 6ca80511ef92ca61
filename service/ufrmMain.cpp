/*
 * Builds the service's main window and turns its clicks into calls on the DownService created with
 * it. The constructor keeps a fixed order: the controls are made, found again by object name and
 * wired, those that need a database are disabled, and then the tray icon is set up. Button
 * handlers run through guarded(), so a failure ends in the log and not in the event loop. Closing
 * while work is running takes two passes: the first asks the service to stop and is refused, and
 * the service's idle signal starts the second.
 */
#include "service/ufrmMain.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "service/DownService.h"
#include "service/DropDownPanel.h"
#include "common/LogPane.h"
#include "common/ServiceLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The object name matters beyond styling: wireControls() looks the button up by it, so a name
// changed here has to change there too.
QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// One single-download box: caption, edit and its "下载" button.
QGroupBox *makeSingleBox(const char *name, const QString &title, const QString &label, const char *editName,
                         const char *buttonName, QLineEdit **edit, QWidget *parent)
{
    // The edit goes back through the out parameter because the click handlers read its text later;
    // the button is reached only by its object name.
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(new QLabel(label, box));
    *edit = new QLineEdit(box);
    (*edit)->setObjectName(QLatin1String(editName));
    layout->addWidget(*edit, 1);
    layout->addWidget(makeButton(buttonName, QStringLiteral("下载"), box));
    return box;
}

// Being a template, it returns the pane's own type, so the result fits both the QTextEdit and the
// LogPane member without a cast. Read-only stops the user's typing, not setPlainText().
template<typename Pane>
Pane *makePane(const char *name, Pane *pane)
{
    pane->setObjectName(QLatin1String(name));
    pane->setReadOnly(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return pane;
}

} // namespace

// The service has to exist before the body runs, because buildControls() hands its log to the log
// pane.
TfrmAPI::TfrmAPI(QWidget *parent)
    : QWidget(parent), m_service(new DownService(this))
{
    setObjectName(QStringLiteral("frmAPI"));
    setWindowTitle(caption);
    // Qt tries the families in order, so a system without SimSun falls through to the Noto CJK
    // fonts.
    QFont font = this->font();
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    setFont(font);

    // wireControls() finds only buttons that already exist, and setConnectedControls() walks the
    // list that buildControls() fills, so neither can move up.
    buildControls();
    wireControls();
    setConnectedControls(false);
    createTray();
}

TfrmAPI::~TfrmAPI() = default;

void TfrmAPI::buildControls()
{
    auto *outer = new QHBoxLayout(this);

    auto *panelCtrls = new QWidget(this);
    panelCtrls->setObjectName(QStringLiteral("PanelCtrls"));
    panelCtrls->setFixedWidth(220);
    auto *left = new QVBoxLayout(panelCtrls);
    left->setContentsMargins(0, 0, 0, 0);

    auto *gbCtrls = new QGroupBox(QStringLiteral("系统控制"), panelCtrls);
    gbCtrls->setObjectName(QStringLiteral("GBCtrls"));
    auto *ctrls = new QGridLayout(gbCtrls);
    auto *btConn = makeButton("btConn", QStringLiteral("数据库连接"), gbCtrls);
    auto *btMDown = makeButton("btMDown", QStringLiteral("手动下载"), gbCtrls);
    auto *btAutoDown = makeButton("btAutoDown", QStringLiteral("全自动"), gbCtrls);
    auto *btCurDown = makeButton("btCurDown", QStringLiteral("当日下载"), gbCtrls);
    auto *btCurUp = makeButton("btCurUp", QStringLiteral("立刻上传"), gbCtrls);
    auto *btStop = makeButton("btStop", QStringLiteral("全部停止"), gbCtrls);
    ctrls->addWidget(btConn, 0, 0);
    ctrls->addWidget(btMDown, 0, 1);
    ctrls->addWidget(btAutoDown, 1, 0);
    ctrls->addWidget(btCurDown, 1, 1);
    ctrls->addWidget(btCurUp, 2, 0);
    ctrls->addWidget(btStop, 2, 1);
    left->addWidget(gbCtrls);
    m_btConn = btConn;

    auto *options = new QHBoxLayout;
    auto *btSysSet = makeButton("btSysSet", QStringLiteral("系统设置"), panelCtrls);
    auto *btdown = makeButton("btdown", QStringLiteral("下载选项"), panelCtrls);
    auto *btup = makeButton("btup", QStringLiteral("上传选项"), panelCtrls);
    options->addWidget(btSysSet);
    options->addWidget(btdown);
    options->addWidget(btup);
    left->addLayout(options);

    auto *gbOrder = makeSingleBox("GBOrder", QStringLiteral("单张订单下载"), QStringLiteral("订单号"), "EdOrder",
                                  "btOrderDown", &m_edOrder, panelCtrls);
    auto *gbRefund = makeSingleBox("GBRefund", QStringLiteral("单张退款单下载"), QStringLiteral("退款单号"),
                                   "EdRefund", "BitBtn1", &m_edRefund, panelCtrls);
    auto *gbItem = makeSingleBox("GBItem", QStringLiteral("单个宝贝下载"), QStringLiteral("宝贝ID"), "EdItem",
                                 "btItemDown", &m_edItem, panelCtrls);
    left->addWidget(gbOrder);
    left->addWidget(gbRefund);
    left->addWidget(gbItem);

    auto *gbLog = new QGroupBox(panelCtrls);
    gbLog->setObjectName(QStringLiteral("GBLog"));
    auto *logButtons = new QHBoxLayout(gbLog);
    for (const auto &[name, text] : {std::pair{"SBClearLog", QStringLiteral("清日志")},
                                     std::pair{"SBSaveLog", QStringLiteral("存日志")}}) {
        auto *button = new QToolButton(gbLog);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        logButtons->addWidget(button);
    }
    left->addWidget(gbLog);
    left->addStretch(1);
    outer->addWidget(panelCtrls);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_reUrl = makePane("REUrl", new QTextEdit(splitter));
    m_reLog = makePane("RELog", new LogPane(m_service->log(), splitter));
    splitter->addWidget(m_reUrl);
    splitter->addWidget(m_reLog);
    // Index 0 is the address pane and index 1 the log pane, in the order of the addWidget() calls.
    // Extra height goes to the log, and the address pane cannot be dragged shut.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    // The numbers act as proportions: Qt spreads the real height in about the ratio 104 to 600.
    splitter->setSizes({104, 600});
    outer->addWidget(splitter, 1);

    // The group boxes stand for their contents, since disabling a parent disables its edit and
    // button too. The connect button and the two log buttons are left out and work without a
    // database.
    m_needConnection = {btMDown, btAutoDown, btCurDown, btCurUp, btStop, btSysSet, btdown, btup,
                        gbOrder, gbRefund, gbItem};
}

void TfrmAPI::wireControls()
{
    // Searching for QAbstractButton covers both the push buttons and the tool buttons of the log
    // box. An unknown name gives null; connect() then only prints a warning and the button does
    // nothing.
    auto button = [this](const char *name) { return findChild<QAbstractButton *>(QLatin1String(name)); };
    // The handler is moved into the connected slot and so outlives this function, while the
    // captured reference to button is used only during the wiring.
    auto on = [this, &button](const char *name, std::function<void()> handler) {
        connect(button(name), &QAbstractButton::clicked, this,
                [this, handler = std::move(handler)] { guarded(handler); });
    };
    DownService *s = m_service;

    on("btConn", [this] { onConnectClicked(); });
    on("btMDown", [s] { s->startDownload(); });
    on("btAutoDown", [s] { s->startAuto(); });
    on("btCurDown", [s] { s->startTodayDownload(); });
    on("btCurUp", [s] { s->startUpload(); });
    on("btStop", [s] { s->stopAll(); });
    // The button itself is the key to its panel. The panel is looked up at the click, so
    // setPanel() may be called long after construction.
    for (const char *name : {"btSysSet", "btdown", "btup"}) {
        QAbstractButton *b = button(name);
        on(name, [this, b] { showPanel(b); });
    }
    on("btOrderDown", [this, s] { s->downloadTrade(m_edOrder->text()); });
    on("BitBtn1", [this, s] { s->downloadRefund(m_edRefund->text()); });
    on("btItemDown", [this, s] { s->downloadItem(m_edItem->text()); });
    // What the user asked for is shown at once, not at the next turn.
    on("SBClearLog", [this, s] {
        s->log()->clear();
        m_reLog->showPending();
    });
    on("SBSaveLog", [this, s] {
        s->SaveLog();
        m_reLog->showPending();
    });

    // Only the last address counts: like the log, it is shown a few times a second, not per request.
    m_urlTimer = new QTimer(this);
    m_urlTimer->setSingleShot(true);
    m_urlTimer->setInterval(LogPane::showIntervalMs);
    connect(m_urlTimer, &QTimer::timeout, this, [this] { m_reUrl->setPlainText(m_service->lastRequestUrl()); });
    // A running timer is left alone. Restarting it on each request would keep putting the display
    // off under steady traffic; this way a burst gives one update, which reads the newest address
    // when the timer fires.
    connect(s, &DownService::requestUrlChanged, this, [this] {
        if (!m_urlTimer->isActive())
            m_urlTimer->start();
    });
    connect(s, &DownService::idle, this, &TfrmAPI::onServiceIdle);
}

void TfrmAPI::guarded(const std::function<void()> &handler)
{
    m_service->runGuarded(handler);
}

void TfrmAPI::setConnectedControls(bool enabled)
{
    for (QWidget *widget : std::as_const(m_needConnection))
        widget->setEnabled(enabled);
}

// A failed attempt changes nothing here: the controls stay disabled before the first success and
// enabled after it.
void TfrmAPI::onConnectClicked()
{
    if (m_service->ConnectDatabase())
        setConnectedControls(true);
}

void TfrmAPI::setPanel(QAbstractButton *button, QWidget *panel)
{
    if (!button)
        return;
    // A null panel is accepted and stored; showPanel() then reports the button's function as
    // unavailable.
    if (panel)
        DropDownPanel::prepare(panel);
    // The map holds QPointers and does not own the panels: a panel destroyed elsewhere reads as
    // null. A second call for the same button replaces its panel.
    m_panels.insert(button, panel);
}

QWidget *TfrmAPI::panel(QAbstractButton *button) const
{
    return m_panels.value(button);
}

void TfrmAPI::showPanel(QAbstractButton *button)
{
    QWidget *widget = panel(button);
    if (!widget) {
        m_service->AddLog(button->text() + QStringLiteral("功能不可用!"), ServiceLog::Error);
        return;
    }
    DropDownPanel::showBeside(widget, button);
}

// Where the desktop has no tray, m_tray stays null, which is why the other methods test it before
// use.
void TfrmAPI::createTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    setWindowIcon(icon);
    m_tray = new QSystemTrayIcon(icon, this);
    // This sets the name known now; the connection below follows later changes of shop.
    m_tray->setToolTip(m_service->requestValues().shopName);
    connect(m_service, &DownService::shopNameChanged, m_tray.data(), &QSystemTrayIcon::setToolTip);
    connect(m_tray.data(), &QSystemTrayIcon::activated, this, &TfrmAPI::restoreFromTray);
    m_tray->show();
}

void TfrmAPI::restoreFromTray(QSystemTrayIcon::ActivationReason reason)
{
    // Other reasons, such as a middle click, are ignored.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick
        && reason != QSystemTrayIcon::Context)
        return;
    if (!isHidden())
        return;
    // Only the minimised bit is cleared, so a window that was maximised comes back maximised.
    // Without this step show() would bring it back still minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// The hide waits for the next turn of the event loop, so it does not run inside the window's own
// state change.
void TfrmAPI::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimised, the service lives on in the tray; without a tray it stays a plain window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmAPI::closeEvent(QCloseEvent *event)
{
    if (!m_service->isIdle()) {
        // Never tear the window down under a running call: stop the runs, abort the requests in
        // flight and close once the last run has ended.
        if (!m_closePending) {
            // The flag keeps repeated close clicks from logging and stopping again, and tells
            // onServiceIdle() that a close is waiting.
            m_closePending = true;
            m_service->AddLog(QStringLiteral("正在停止运行中的任务,结束后关闭窗口"), ServiceLog::Milestone);
            m_service->shutdown();
        }
        event->ignore();
        return;
    }
    // After a refused first pass this is the second call, so shutdown() has to stand being called
    // more than once.
    m_service->shutdown();
    if (!m_closed) {
        // Set before the save, so the configuration is written at most once, even if that save
        // fails. A failure is shown but does not keep the window open.
        m_closed = true;
        try {
            m_service->SaveConfig();
        } catch (const AppError &error) {
            MessageBox::error(this, error.message());
        }
    }
    if (m_tray)
        m_tray->hide();
    event->accept();
}

void TfrmAPI::onServiceIdle()
{
    // The idle signal matters only when a close is waiting. The close is queued so that it runs
    // after the service has finished emitting the signal; closeEvent() then checks isIdle()
    // afresh.
    if (m_closePending)
        QTimer::singleShot(0, this, &QWidget::close);
}
