#pragma once

#include "common/MessageBox.h"

#include <QList>
#include <QString>

// Stands in for the real message boxes while it lives: records every box and answers questions
// from a queue (OK when the queue is empty).
class MessageBoxRecorder : public MessageBoxPresenter
{
public:
    struct Box
    {
        Kind kind;
        QString title;
        QString text;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder() override;

    bool present(QWidget *parent, Kind kind, const QString &title, const QString &text) override;

    void answerNext(bool ok) { m_answers.append(ok); }
    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    int count(Kind kind) const;
    void clear() { m_boxes.clear(); }

private:
    QList<Box> m_boxes;
    QList<bool> m_answers;
    MessageBoxPresenter *m_previous = nullptr;
};
