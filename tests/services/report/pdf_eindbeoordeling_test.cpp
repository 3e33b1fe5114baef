/*
 * Checks the final-assessment section of the generated PDF report by storing an inspection,
 * exporting it and reading the result back as text lines, embedded images and rendered pixels. The
 * tests share a fixture that writes the assessment row and returns the inspection id, which then
 * drives the export. They cover the defect count table, the signature area with and without data,
 * and the error raised when a stored signature cannot be decoded.
 */
#include <gtest/gtest.h>

#include "models/defect.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/report_test_support.h"

#include <QBuffer>
#include <set>

namespace {

class EindbeoordelingTest : public ReportTest
{
protected:
    // The inspection has to be created first, because its id keys the assessment row. Leaving out
    // c stores an assessment without names, dates or signatures.
    qint64 withAssessment(const QString &tekst, const QString &volgend, const FinalAssessmentChanges &c = {})
    {
        const qint64 id = db.stores().inspections().createInspection();
        db.stores().generalSections().insertFinalAssessment(FinalAssessment(id).copyWith(tekst, volgend, c));
        return id;
    }

    // A wide drawn signature as the final-assessment page stores it.
    static QString signature()
    {
        QImage image(400, 100, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so it is filled before drawing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 6));
        p.drawLine(10, 80, 390, 20);
        // Painting must be finished before the image is encoded below.
        p.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(png.toBase64());
    }

    // The signature boxes of the page: horizontal grey (#BDBDBD) lines as long as a box
    // (160 pt at 2 px per pt), counted by where they start across the page.
    static int signatureBoxes(const QImage &page)
    {
        std::set<int> starts;
        for (int y = 0; y < page.height(); ++y) {
            int length = 0;
            for (int x = 0; x <= page.width(); ++x) {
                // The loop runs one step past the right edge and reads white there, so a grey run
                // touching the edge is still closed and measured.
                const QRgb c = x < page.width() ? page.pixel(x, y) : qRgb(255, 255, 255);
                if (qAbs(qRed(c) - 0xBD) < 12 && qAbs(qGreen(c) - 0xBD) < 12 && qAbs(qBlue(c) - 0xBD) < 12) {
                    ++length;
                    continue;
                }
                // A 160 pt edge is about 320 px, so other grey rules fall outside this range.
                // Dividing the start by 8 lets the top and bottom edges of one box share an entry:
                // a run ending before x = 420 with length 320 starts at 100 and gives 12 for both.
                if (length > 300 && length < 330)
                    starts.insert((x - length) / 8);
                length = 0;
            }
        }
        return int(starts.size());
    }
};

TEST_F(EindbeoordelingTest, TheOverviewCountsTheSixCodesOfTheReportDefects)
{
    const qint64 id = withAssessment(QStringLiteral("Voldoet niet"), QStringLiteral("Over 5 jaar"));
    // Seven defects are stored but four are counted: Rd twice, Ge and Or once. The lowercase "rd",
    // "XX" and "I" reach neither a column nor the total.
    for (const char *code : {"Rd", "Rd", "Ge", "Or", "rd", "XX", "I"}) {
        DefectFields f;
        f.classification = QString::fromLatin1(code);
        db.stores().defects().insertDefect(Defect(id, f));
    }
    const QString path = generate(id);
    const QStringList l = lines(path, 2);
    const int header = int(l.indexOf(QStringLiteral("Rd Or Ge Bl Pa Gr Totaal")));
    // indexOf gives -1 when the row is absent, and the line before the header is read next, so the
    // test must stop here below 1.
    ASSERT_GE(header, 1) << l.join('\n').toStdString();
    EXPECT_EQ(l[header - 1], QStringLiteral("Overzicht constateringen"));
    EXPECT_EQ(l[header + 1], QStringLiteral("2 1 1 0 0 0 4"));
    const QStringList expected = {"Eindbeoordeling", "Beoordeling", "Voldoet niet",
                                  "Overzicht constateringen"};
    EXPECT_EQ(l.mid(0, 4), expected);
    EXPECT_EQ(l[header + 2], QStringLiteral("Volgende inspectie"));
    EXPECT_EQ(l[header + 3], QStringLiteral("Over 5 jaar"));
    EXPECT_EQ(l[header + 4], QStringLiteral("Ondertekening"));
    EXPECT_EQ(status(id), QStringLiteral("exported"));
}

TEST_F(EindbeoordelingTest, BothSignatureBoxesStandAlsoWhenEmptyAndASignatureIsAnImage)
{
    const QString empty = generate(withAssessment(QString(), QString()));
    // With empty texts, the assessment and next-inspection headings disappear along with their
    // values, while the table stays with zeros.
    EXPECT_EQ(lines(empty, 2), (QStringList{"Eindbeoordeling", "Overzicht constateringen",
                                            "Rd Or Ge Bl Pa Gr Totaal", "0 0 0 0 0 0 0", "Ondertekening"}));
    EXPECT_EQ(signatureBoxes(render(empty, 2)), 2);
    EXPECT_TRUE(pdfprobe::images(empty).empty());

    FinalAssessmentChanges c;
    c.naam1 = QStringLiteral("A. Jansen");
    c.functie1 = QStringLiteral("Inspecteur");
    c.datum1 = QStringLiteral("12-03-2026");
    c.handtekening1 = signature();
    // The second signatory gets only a date, so a partly filled box is covered too.
    c.datum2 = QStringLiteral("13-03-2026");
    const QString signed_ = generate(withAssessment(QString(), QString(), c));
    const QString all = lines(signed_, 2).join('\n');
    for (const char *row :
         {"Naam: A. Jansen", "Functie: Inspecteur", "Datum: 12-03-2026", "Datum: 13-03-2026"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(row))) << row << "\n" << all.toStdString();
    const auto images = pdfprobe::images(signed_);
    ASSERT_EQ(images.size(), 1u);
    // The embedded image keeps the pixel size drawn by signature().
    EXPECT_EQ(images[0], QSize(400, 100));
    EXPECT_EQ(signatureBoxes(render(signed_, 2)), 2);
}

TEST_F(EindbeoordelingTest, AnUndecodableSignatureFailsTheReportNamingIt)
{
    struct Case
    {
        int which;
        QString stored;
    };
    // Each entry fails at a different stage: text that is not base64, valid base64 that holds no
    // image, and a truncated PNG.
    const std::vector<Case> cases = {
        {2, QStringLiteral("geen base64!")},
        {1, QString::fromLatin1(QByteArray("geen afbeelding").toBase64())},
        {2, QStringLiteral("iVBORw0KGgo=")}, // a PNG signature and nothing more
    };
    for (const Case &k : cases) {
        FinalAssessmentChanges c;
        (k.which == 1 ? c.handtekening1 : c.handtekening2) = k.stored;
        const qint64 id = withAssessment(QString(), QString(), c);
        // Kept to show that a failed export leaves the status as it was.
        const QString before = status(id);
        PdfExportService service(&db.service());
        try {
            service.generatePdf(id);
            ADD_FAILURE() << k.stored.toStdString();
        } catch (const pdf::ReportException &e) {
            EXPECT_EQ(errorText(e), QStringLiteral("Handtekening %1 kan niet worden gelezen.").arg(k.which));
        }
        EXPECT_EQ(status(id), before);
    }
    // An inspection without an assessment row still exports, but without this section.
    EXPECT_FALSE(words(generate(db.stores().inspections().createInspection()))
                     .contains(QStringLiteral("Eindbeoordeling")));
}

} // namespace
