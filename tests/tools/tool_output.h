#pragma once

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// What a tool prints on standard error is its own Dutch message: the log lines of the services
// ("rovelin.sql: …", "rovelin.homelock: …") and of the toolkit go nowhere, so the message is not
// buried under English. A developer who sets QT_LOGGING_RULES gets them all the same.
inline void keepLogLinesOffStandardError()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtFatalMsg)
            return;
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    });
}
