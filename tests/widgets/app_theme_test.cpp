// The named colours of AppTheme: one name per value, css() and color() give the table's values,
// and every name the screens and controls use stands in the table.
#include "widgets/app_theme.h"
#include "widgets/floating_action_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes a colour the way css() does: the mask drops the alpha byte and the number is padded to
// six digits, so 0xFF1976D2 becomes "#1976D2" and a red part of zero keeps its leading zeros.
QString hexOf(QRgb value)
{
    return QStringLiteral("#%1").arg(value & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// One use of a colour name, with its file and line so that a failure points at the source.
struct NameUse
{
    QString where;
    QString name;
};

// Every "@name" in a string literal and every literal name handed to AppTheme::color() in the
// sources of the screens and the shared controls (comment lines left out).
std::vector<NameUse> namesUsedInSources()
{
    // A backslash is taken together with the character after it, so an escaped quote does not end
    // the literal.
    static const QRegularExpression literal(QStringLiteral(R"re("(?:[^"\\\n]|\\.)*")re"));
    // A name starts with a letter and may go on with digits: "@grey700" gives "grey700", while a
    // loose "@" followed by a space gives nothing.
    static const QRegularExpression token(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    // The arguments run to the first closing bracket. The whole stretch is kept, so a call that
    // chooses between two literal names yields both.
    static const QRegularExpression colorCall(QStringLiteral(R"re(AppTheme::color\(([^;)]*)\))re"));
    static const QRegularExpression name(QStringLiteral(R"re(u"(\w+)")re"));
    std::vector<NameUse> uses;
    // The macro has to be a string literal, because the preprocessor joins it to the relative path
    // here.
    const QString app = QStringLiteral(ROVELIN_FIXTURES_DIR "/../../app");
    for (const QString &folder : {QStringLiteral("screens"), QStringLiteral("widgets")}) {
        QDirIterator it(app + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The slash in front limits this to files whose name begins with "app_theme."; a file
            // called "my_app_theme.h" would still be scanned.
            if (path.contains(QLatin1String("/app_theme.")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int lineNumber = 0;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                // Counted before comment lines are skipped, so the reported number is the line's
                // real place in the file.
                ++lineNumber;
                if (line.trimmed().startsWith(QLatin1String("//")))
                    continue;
                // Cutting off the app folder and its slash leaves a short path such as
                // "screens/name.cpp:12".
                const QString where = QStringLiteral("%1:%2").arg(path.mid(app.size() + 1)).arg(lineNumber);
                // Two steps, literal first and token second, keep an "@" outside quotes from being
                // taken for a colour name.
                for (const auto &lit : literal.globalMatch(line)) {
                    for (const auto &t : token.globalMatch(lit.captured(0)))
                        uses.push_back({where, t.captured(1)});
                }
                for (const auto &call : colorCall.globalMatch(line)) {
                    for (const auto &n : name.globalMatch(call.captured(1)))
                        uses.push_back({where, n.captured(1)});
                }
            }
        }
    }
    return uses;
}

// Exact comparison against the table, upper and lower case included.
bool known(const QString &name)
{
    for (const AppTheme::NamedColor &entry : AppTheme::namedColors()) {
        if (name == QStringView(entry.name))
            return true;
    }
    return false;
}

} // namespace

TEST(AppThemeNamedColors, EachNameAndEachValueStandsOnce)
{
    QSet<QString> names;
    QSet<QRgb> values;
    for (const AppTheme::NamedColor &entry : AppTheme::namedColors()) {
        const QString name = QString::fromUtf16(entry.name);
        EXPECT_FALSE(names.contains(name)) << "twice named: " << name.toStdString();
        EXPECT_FALSE(values.contains(entry.value))
            << hexOf(entry.value).toStdString() << " has a second name: " << name.toStdString();
        // Opaque values make the uniqueness check above hold for css() as well: two entries that
        // differed in alpha alone would pass as different values, yet be written as the same hex
        // text.
        EXPECT_EQ(qAlpha(entry.value), 255) << name.toStdString();
        names.insert(name);
        values.insert(entry.value);
    }
    EXPECT_GE(names.size(), 40);
    // The accent is the seed of the colour scheme.
    EXPECT_EQ(AppTheme::color(u"accent").rgba(), AppTheme::seedColor);
}

TEST(AppThemeNamedColors, CssAndColorGiveTheTablesValues)
{
    for (const AppTheme::NamedColor &entry : AppTheme::namedColors()) {
        const QString name = QString::fromUtf16(entry.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(AppTheme::css(QStringLiteral("color: @%1;").arg(name)),
                  QStringLiteral("color: %1;").arg(hexOf(entry.value)));
        EXPECT_EQ(AppTheme::color(name), QColor::fromRgba(entry.value));
        // The second argument replaces the alpha and leaves red, green and blue as the table has
        // them.
        EXPECT_EQ(AppTheme::color(name, 40),
                  QColor(qRed(entry.value), qGreen(entry.value), qBlue(entry.value), 40));
    }
}

TEST(AppThemeNamedColors, CssLeavesTheRestOfTheSheetAsWritten)
{
    // The cases fix where a name ends: at the next "@" in "@accent@divider", and at the brace in
    // "@grey700}", whose digits belong to the name. A "%1" has to survive, so that a sheet can
    // still be filled in with arg() afterwards, and an "@" without a letter behind it is plain
    // text.
    const struct
    {
        const char16_t *source;
        const char16_t *expected;
    } cases[] = {
        {u"", u""},
        {u"font-size: 12px;", u"font-size: 12px;"},
        {u"color: @textSecondary; font-size: 12px;", u"color: #757575; font-size: 12px;"},
        {u"QFrame#card { border: 1px solid @divider; }", u"QFrame#card { border: 1px solid #E0E0E0; }"},
        {u"@accent", u"#1976D2"},
        {u"@accent@divider", u"#1976D2#E0E0E0"},
        {u"background: %1; color:@grey700}", u"background: %1; color:#616161}"},
        {u"12 @ 3 A", u"12 @ 3 A"},
        {u"ends in @", u"ends in @"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppTheme::css(c.source), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.source).toStdString();
}

TEST(AppThemeNamedColors, AnUnknownNameIsAnError)
{
#ifdef QT_NO_DEBUG
    // Without debug checks an unknown name does not stop the program: css() leaves the token in
    // the text and color() answers an invalid QColor.
    EXPECT_EQ(AppTheme::css(u"color: @noSuchColour;"), QStringLiteral("color: @noSuchColour;"));
    EXPECT_FALSE(AppTheme::color(u"noSuchColour").isValid());
#else
    // With debug checks the process ends. EXPECT_DEATH runs the statement in a child process and
    // looks for the message in its error output, so the test itself goes on.
    EXPECT_DEATH(AppTheme::css(u"color: @noSuchColour;"), "unknown colour name");
    EXPECT_DEATH(AppTheme::color(u"noSuchColour"), "unknown colour name");
#endif
}

TEST(AppThemeNamedColors, EveryNameTheScreensUseIsInTheTable)
{
    const std::vector<NameUse> uses = namesUsedInSources();
    // The scan finds the screens' uses (a broken scan would pass on nothing).
    EXPECT_GT(uses.size(), 200u);
    for (const NameUse &use : uses)
        EXPECT_TRUE(known(use.name)) << use.where.toStdString() << ": unknown colour name \""
                                     << use.name.toStdString() << '"';
}

// One focus indicator: where the theme rings a focused button, the style draws no dotted
// rectangle inside the ring; a control without the ring keeps the rectangle as its focus.
TEST(AppThemeTest, AFocusedButtonShowsTheThemesRingAloneAndOtherControlsKeepTheirFocusRectangle)
{
    // Applied to the application object the tests share, so the theme stays in force after this
    // test.
    AppTheme::apply(*qApp);
    QWidget window;
    auto *next = new QPushButton(QStringLiteral("Volgende"), &window);
    auto *fab = new FloatingActionButton(QIcon(), QStringLiteral("Toevoegen"), &window);
    auto *tool = new QToolButton(&window);
    auto *ownSheet = new QPushButton(QStringLiteral("Heropenen"), &window);
    // A sheet of its own sets this button apart from the plain one above: it is expected to keep
    // the rectangle.
    ownSheet->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid orange; }"));
    auto *check = new QCheckBox(QStringLiteral("Akkoord"), &window);
    const struct
    {
        QWidget *widget;
        bool rectangle;
    } cases[] = {{next, false}, {fab, false}, {tool, false}, {ownSheet, true}, {check, true}};
    window.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        // Polishing settles the style and sheet of the widget before its style is asked to draw.
        c.widget->ensurePolished();
        QImage image(80, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionFocusRect option;
        option.initFrom(c.widget);
        option.rect = QRect(4, 4, 72, 32);
        // The focus flags are set by hand, so no widget needs real focus. The keyboard flag
        // matters because Qt styles such as Fusion draw the rectangle only when focus came from
        // the keyboard.
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        option.backgroundColor = Qt::white;
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&image);
            c.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, c.widget);
        }
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        // Both images start out white with the same size and format, so any pixel the style draws
        // makes them differ.
        EXPECT_EQ(image != blank, c.rectangle);
    }
}
