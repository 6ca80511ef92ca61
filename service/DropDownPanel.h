#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// The option panels of the service window ("系统设置", "下载选项", "上传选项"): borderless
// drop-downs that open beside their button and close as soon as they lose activation.
class DropDownPanel : public QObject
{
    Q_OBJECT
public:
    // Makes panel a borderless popup that closes when it is deactivated.
    static void prepare(QWidget *panel);
    // Where the panel opens: top level with the button's top, 5 px right of its right edge
    // (screen coordinates).
    static QPoint position(const QWidget *button);
    static void showBeside(QWidget *panel, const QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
