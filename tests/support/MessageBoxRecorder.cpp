#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = MessageBox::setPresenter(this);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    MessageBox::setPresenter(m_previous);
}

bool MessageBoxRecorder::present(QWidget *, Kind kind, const QString &title, const QString &text)
{
    m_boxes.append({kind, title, text});
    if (kind != Kind::Question)
        return true;
    return m_answers.isEmpty() ? true : m_answers.takeFirst();
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList result;
    for (const Box &box : m_boxes)
        result.append(box.text);
    return result;
}

int MessageBoxRecorder::count(Kind kind) const
{
    int n = 0;
    for (const Box &box : m_boxes)
        n += box.kind == kind ? 1 : 0;
    return n;
}
