#pragma once

#include <QHash>
#include <QMap>
#include <QWidget>

#include <array>

class DownSettings;
class QCheckBox;
class QLineEdit;

// "下载选择设置", the panel of "下载选项": which work the download run does and the time window of
// each kind of trade. Showing it takes the settings held in memory; closing it (it closes when it
// loses activation) puts the controls' values back there. Config.ini is written by the service
// when it closes.
class TfrmDown : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("下载选择设置");

    explicit TfrmDown(DownSettings &settings, QWidget *parent = nullptr);

    // Controls from the settings.
    void FormShow();
    // Settings from the controls; an edit that is not a number gives 0.
    void FormClose();

    // "店铺会员管理" and "分销产品及合同" carry their dependent box along when clicked.
    void CheckBox7Click();
    void CheckBox9Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    DownSettings &m_settings;
    QHash<int, QCheckBox *> m_flags;                 // DOWNOPTION down_N
    QMap<int, std::array<QLineEdit *, 4>> m_windows; // section down_N: keys _1 .. _4
    QCheckBox *m_down17_1 = nullptr;
};
