#pragma once

class QNetworkAccessManager;

// The proxy every HTTP client of the system goes through: the one Install.ini names when it is
// switched on (a malformed one means none), otherwise the system's proxy environment, and never a
// proxy for this machine itself.
class HttpProxy
{
public:
    static void apply(QNetworkAccessManager *manager);
};
