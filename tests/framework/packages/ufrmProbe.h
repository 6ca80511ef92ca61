#pragma once

#include "framework/ufrmBase.h"

// The one window class of the test package.
class TfrmProbe : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmProbe(QWidget *parent = nullptr);
};
