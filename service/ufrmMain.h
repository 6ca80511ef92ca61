#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class DownService;
class LogPane;
class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QTextEdit;
class QTimer;

// The main window of `down` ("淘宝平台接口(API2.0版)"): buttons that start and stop the runs of
// its DownService, the single-download boxes, the address pane and the log pane, and the tray
// icon. Controls carry their names as objectName; the timers are the service's.
class TfrmAPI : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("淘宝平台接口(API2.0版)");

    explicit TfrmAPI(QWidget *parent = nullptr);
    ~TfrmAPI() override;

    DownService *service() const { return m_service; }

    // The drop-down panel that button (btSysSet, btdown or btup) opens.
    void setPanel(QAbstractButton *button, QWidget *panel);
    QWidget *panel(QAbstractButton *button) const;
    // Opens the button's panel beside it.
    void showPanel(QAbstractButton *button);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void wireControls();
    void setConnectedControls(bool enabled);
    void createTray();
    void restoreFromTray(QSystemTrayIcon::ActivationReason reason);
    void onConnectClicked();
    void onServiceIdle();
    // Runs a handler; an exception becomes a red log line and the window goes on.
    void guarded(const std::function<void()> &handler);

    DownService *m_service;
    QHash<QAbstractButton *, QPointer<QWidget>> m_panels;
    QPointer<QSystemTrayIcon> m_tray;
    bool m_closePending = false;
    bool m_closed = false;

    QAbstractButton *m_btConn = nullptr;
    QList<QWidget *> m_needConnection;
    QLineEdit *m_edOrder = nullptr;
    QLineEdit *m_edRefund = nullptr;
    QLineEdit *m_edItem = nullptr;
    QTextEdit *m_reUrl = nullptr;
    QTimer *m_urlTimer = nullptr;
    LogPane *m_reLog = nullptr;
};
