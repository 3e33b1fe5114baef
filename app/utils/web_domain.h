#pragma once

#include <QString>

#include <optional>

// The host of a web form as links need it: a host name, optionally ":" and a port, nothing else.
// Takes what users type or paste: blanks anywhere, a scheme such as "https://", slashes before
// or after the host. The host name is lower-cased (a name in other scripts becomes its ASCII
// form). Answers the empty text for a value without anything in it, and none for a value that is
// no host name (a path, a query, a user, a bad port, characters a host name cannot have).
std::optional<QString> normaliseWebDomain(const QString &value);
