#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class DownSettings;
class QCheckBox;
class QLabel;
class QSpinBox;
class QTextEdit;

// "上传选项设置", the panel of "上传选项": which work the upload run does, the stock offset, the
// zero-stock delisting and the shipping SMS with its template. Showing it takes the settings held
// in memory; closing it puts the controls' values back there.
class TfrmUP : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("上传选项设置");

    explicit TfrmUP(DownSettings &settings, QWidget *parent = nullptr);

    void FormShow();
    // The template is kept trimmed and on one line. An offset the panel cannot show (outside
    // 0..1000, set in the file) stays as it is unless the user changes it.
    void FormClose();

    // A placeholder caption replaces the template box's selection (or goes in at the cursor).
    void Label7Click(QLabel *caption);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DownSettings &m_settings;
    QHash<int, QCheckBox *> m_flags; // UPOPTION up_N
    QSpinBox *m_upDown1 = nullptr;
    QCheckBox *m_checkBox4 = nullptr;
    QCheckBox *m_checkBox5 = nullptr;
    QTextEdit *m_richEdit1 = nullptr;
    QList<QLabel *> m_placeholders;
    int m_shownOffset = 0;
};
