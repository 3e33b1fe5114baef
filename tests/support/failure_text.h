#pragma once

#include "utils/errors.h"

#include <QString>

#include <exception>
#include <functional>

// What the user would read when the action fails (errorText of its exception), or
// "(geen fout)" when it does not fail.
inline QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("(geen fout)");
}
