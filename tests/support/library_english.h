#pragma once

#include <QRegularExpression>
#include <QString>

// Whether a message carries words of the English texts of the JSON, XML, ZIP and file libraries
// ("parse error", "Opening and ending tag mismatch", "Failure to create temporary file: Success",
// "No such file or directory", …) that a user must never see.
inline bool hasLibraryEnglish(const QString &message)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(error|errors|failed|failure|success|unknown|such|permission|denied|parse|syntax|"
                       "unexpected|invalid|mismatch|premature|literal|device|directory|exception|opening|"
                       "ending|expected|space|quota|input|output|line|column|while|reading|writing|"
                       "encountered|unsupported|temporary|archive)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return english.match(message).hasMatch();
}
