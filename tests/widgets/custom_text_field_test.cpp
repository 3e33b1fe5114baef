// A multi-line field answers the text it was given for as long as nobody changed it, although
// its document shows some characters differently; once typed in, it answers what it shows.
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(CustomTextFieldTest, AnUntouchedMultiLineFieldAnswersTheTextAsGiven)
{
    AppTheme::apply(*qApp);
    const QStringList texts = {QStringLiteral("Kabel\u00A0schoen"), QStringLiteral("regel 1\r\nregel 2"),
                               QStringLiteral("a\u2029b"), QStringLiteral("gewoon"), QString()};
    for (const QString &given : texts) {
        SCOPED_TRACE(given.toStdString());
        CustomTextField::Config config;
        config.label = QStringLiteral("Omschrijving");
        config.maxLines = 3;
        config.text = given;
        CustomTextField field(config);
        field.show();
        EXPECT_EQ(field.text(), given);
        field.setText(given + QStringLiteral("\u00A0x"));
        EXPECT_EQ(field.text(), given + QStringLiteral("\u00A0x"));

        // Typed in: the field answers what it shows.
        QPlainTextEdit *edit = field.plainTextEdit();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, "y");
        EXPECT_EQ(field.text(), edit->toPlainText());
        EXPECT_TRUE(field.text().endsWith(QStringLiteral(" xy")));
    }
}
