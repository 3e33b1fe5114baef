#pragma once

#include <QString>

// The Dutch/English text catalogue. Any language other than "nl" reads English.
class AppLocalizations
{
public:
    explicit AppLocalizations(QString languageCode);

    // The catalogue of the language in force (Dutch until setCurrentLanguage is called).
    static const AppLocalizations &current();
    static void setCurrentLanguage(const QString &languageCode);

    QString languageCode() const { return m_languageCode; }
    bool isNl() const { return m_isNl; }

    QString cancel() const;
    QString inspections() const;
    QString noInspections() const;

private:
    QString pick(const char *nl, const char *en) const;

    QString m_languageCode;
    bool m_isNl;
};
