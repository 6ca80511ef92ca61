#pragma once

#include "tests/framework/RecordingOutput.h"

// The output presenter of the tests that also answers the save dialog with a chosen filter.
class FilterRecordingOutput : public RecordingOutput
{
public:
    using RecordingOutput::RecordingOutput;
    using RecordingOutput::saveFileName;

    QString saveFileName(QWidget *parent, const QString &title, const QString &filter, const QString &initialName,
                         int *filterIndex) override
    {
        calls << QStringLiteral("save-as:") + initialName;
        if (filterIndex)
            *filterIndex = filterAnswer;
        return saveFileName(parent, title, filter);
    }

    int filterAnswer = 0;
};
