// One keystroke in a report text of the layout settings page with all 17 groups open (229
// fields), beside the same keystroke in a lone text field: the page updates only the field's
// marker, its group's subtitle and the count, so the two should stay close.
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/report_layout/pdf_opmaak_teksten_tab.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/custom_text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

// The keystroke, then what Qt does before the next one: the layouts and the painting of what
// changed (the regions marked dirty, as in real use).
void typeAndShow(QLineEdit *edit, QWidget *window, int step)
{
    QTest::keyClick(edit, step % 2 ? Qt::Key_Backspace : Qt::Key_A);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    (void)window;
}

void BM_KeystrokeAllGroupsOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    AppPaths::setRoot(dir.path());
    auto *page = new PdfOpmaakPage(TestDatabase::app());
    page->resize(1366, 768);
    page->show();
    (void)QTest::qWaitForWindowExposed(page);
    while (page->isLoading())
        QCoreApplication::processEvents();
    for (const PdfTekstGroep &groep : pdfTekstGroepen())
        QTest::mouseClick(page->tekstenTab()->groupHeader(groep.groepNaam()), Qt::LeftButton);
    QCoreApplication::processEvents();
    QLineEdit *edit = page->tekstenTab()->field(QStringLiteral("algemeen.ja"))->lineEdit();
    edit->setFocus();
    int step = 0;
    for (auto _ : state)
        typeAndShow(edit, page, step++);
    delete page;
    AppPaths::setRoot(QString());
}
BENCHMARK(BM_KeystrokeAllGroupsOpen)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeLoneField(benchmark::State &state)
{
    QWidget window;
    CustomTextField::Config config;
    config.label = QStringLiteral("Ja");
    config.text = QStringLiteral("Ja");
    config.onChanged = [](const QString &) {};
    auto *field = new CustomTextField(config, &window);
    field->resize(1300, 60);
    window.resize(1366, 768);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    int step = 0;
    for (auto _ : state)
        typeAndShow(edit, &window, step++);
}
BENCHMARK(BM_KeystrokeLoneField)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
