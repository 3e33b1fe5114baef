/*
 * Builds the parts record editors have in common and takes an editor off the screen when it is
 * done. An editor starts from addLoadingStack or addAppBarAndLoadingStack, which put a spinner up
 * as page 0 of a QStackedWidget, and then fills the column from makeDetailForm through the field,
 * choice and location helpers. Those helpers pass edits to callbacks supplied by the caller, so no
 * record data is kept here. Leaving goes through leaveDetailView, which either calls the caller's
 * replacement or pops a page from the Navigator.
 */
#include "screens/shared/detail_view_support.h"

#include "l10n/app_localizations.h"
#include "screens/shared/location_row.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A named text field of the record that hands every change to onChanged.
CustomTextField *recordTextField(QWidget *parent, const QString &label, int maxLines, const QString &text,
                                 std::function<void(const QString &)> onChanged, const QString &objectName)
{
    CustomTextField::Config config;
    config.label = label;
    config.maxLines = maxLines;
    config.text = text;
    config.onChanged = std::move(onChanged);
    // The config is moved away here, so it must be complete by this line. Placing the field in a
    // layout is left to the caller, which is how addRecordTextField and addRowTextField can share
    // this code.
    auto *field = new CustomTextField(std::move(config), parent);
    field->setObjectName(objectName);
    return field;
}

} // namespace

QString nlEn(const char *nl, const char *en)
{
    // The language is looked up at each call, so a text already handed out keeps its language
    // until the caller asks again. Both literals are read as UTF-8.
    return QString::fromUtf8(AppLocalizations::current().isNl() ? nl : en);
}

QWidget *makeLoadingPage()
{
    // Made without a parent: the stack that receives the page through addWidget becomes its owner.
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    // This stretch and the equal one below hold the spinner at mid height; its alignment centres
    // it across the width.
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    return loadingPage;
}

QStackedWidget *addLoadingStack(QWidget *view)
{
    // The layout installs itself on view, so view must not have a layout yet.
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QStackedWidget(view);
    // The first page added to a QStackedWidget becomes the current one, so the spinner shows
    // without a further call. Adding the form later does not switch to it; the caller has to make
    // it current.
    body->addWidget(makeLoadingPage());
    layout->addWidget(body);
    return body;
}

QStackedWidget *addAppBarAndLoadingStack(QWidget *page, QWidget *appBar)
{
    auto *body = new QStackedWidget(page);
    body->addWidget(makeLoadingPage());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    // Stretch 1 gives the stack the height that the app bar leaves.
    layout->addWidget(body, 1);
    return body;
}

DetailForm makeDetailForm(const QString &scrollName, int spacing, HorizontalScroll horizontal)
{
    DetailForm form;
    form.scroll = new QScrollArea;
    form.scroll->setObjectName(scrollName);
    form.scroll->setFrameShape(QFrame::NoFrame);
    // Lets the area widen the content to its viewport; otherwise the content would stay at its own
    // size hint.
    form.scroll->setWidgetResizable(true);
    if (horizontal == HorizontalScroll::never)
        form.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is not put into the scroll area here. Until the caller does that with setWidget,
    // neither widget has an owner.
    form.content = new QWidget;
    form.column = new QVBoxLayout(form.content);
    form.column->setContentsMargins(16, 16, 16, 16);
    form.column->setSpacing(spacing);
    return form;
}

std::array<LocationRow *, 3> makeLocationRows(Stores &database, const QStringList &texts,
                                              const std::function<void(const QString &)> &onChanged,
                                              QWidget *parent, RowNames names)
{
    // Labels, categories and texts belong together by index, and callers get the rows back in the
    // same order. Changing the order in one list alone would show a text under the wrong place.
    const QString labels[3] = {QStringLiteral("Locatie"), QStringLiteral("Locatie A"),
                               QStringLiteral("Locatie B")};
    const QString categories[3] = {QStringLiteral("location"), QStringLiteral("location_a"),
                                   QStringLiteral("location_b")};
    std::array<LocationRow *, 3> rows = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        // QStringList::value gives an empty string past the end, so a short list still makes three
        // rows: with one text, row 0 shows it and rows 1 and 2 start empty. All three share one
        // onChanged, which is given no row index.
        LocationRow *row =
            LocationRow::forCategory(database, labels[i], categories[i], onChanged, texts.value(i), parent);
        if (names == RowNames::indexed)
            row->setObjectName(QStringLiteral("locationRow_%1").arg(i));
        rows[std::size_t(i)] = row;
    }
    return rows;
}

CustomTextField *addRecordTextField(QVBoxLayout *column, QWidget *parent, const QString &label, int maxLines,
                                    const QString &text, std::function<void(const QString &)> onChanged,
                                    const QString &objectName)
{
    CustomTextField *field = recordTextField(parent, label, maxLines, text, std::move(onChanged), objectName);
    column->addWidget(field);
    return field;
}

const QStringList &findingInstallationComponents()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList items = {"Verdeler",  "Productielijn",     "Machine",
                                      "Gebouw",    "Verdeler-no break", "Verdeler-preferent",
                                      "Regelkast", "Zonnestroom",       "Omvormer"};
    return items;
}

CustomDropdown *addRowChoice(QHBoxLayout *row, QWidget *parent, const QString &label,
                             const QStringList &items, const QString &value,
                             std::function<void(const QString &)> onChanged, const QString &objectName)
{
    CustomDropdown::Config config;
    config.label = label;
    config.items = items;
    config.value = value;
    config.onChanged = std::move(onChanged);
    auto *choice = new CustomDropdown(std::move(config), parent);
    // Without a name the setter is skipped, so whatever name the widget has stays in place.
    if (!objectName.isEmpty())
        choice->setObjectName(objectName);
    // Widgets added with the same stretch share the row's width evenly, such as two choices side
    // by side.
    row->addWidget(choice, 1);
    return choice;
}

CustomDropdown *addComponentChoice(QHBoxLayout *row, QWidget *parent, const QStringList &items,
                                   const QString &value, std::function<void(const QString &)> onChanged)
{
    return addRowChoice(row, parent, QStringLiteral("Installatie onderdeel"), items, value,
                        std::move(onChanged), QStringLiteral("installationComponent"));
}

CustomDropdown *
addLabelledChoice(LabelledWidgets<CustomDropdown> &choices, QVBoxLayout *column, QWidget *parent,
                  const QString &label, const std::optional<QString> &value, const QStringList &items,
                  const std::function<void(const QString &label, const QString &value)> &onChoose)
{
    // The callback and label are copied into the lambda because the dropdown outlives this call.
    // With the label "Machine", choosing "Goed" arrives as onChoose("Machine", "Goed"), so one
    // callback can serve many choices.
    auto *dropdown =
        new CustomDropdown({.label = label,
                            .value = value,
                            .items = items,
                            .onChanged = [onChoose, label](const QString &v) { onChoose(label, v); },
                            .sortItems = true},
                           parent);
    // The label is also the key for widgetByLabel, which returns the first match; a second choice
    // with the same label would not be found. The list holds plain pointers and does not own the
    // widgets.
    choices.emplace_back(label, dropdown);
    column->addWidget(dropdown);
    return dropdown;
}

CustomTextField *addRowTextField(QHBoxLayout *row, QWidget *parent, const QString &label, const QString &text,
                                 std::function<void(const QString &)> onChanged, const QString &objectName)
{
    CustomTextField *field = recordTextField(parent, label, 1, text, std::move(onChanged), objectName);
    row->addWidget(field, 1);
    return field;
}

PhotoContainer::Config photoSlotConfig(const QString &label, const std::optional<QString> &path,
                                       std::function<void(const QString &)> onPhotoChanged,
                                       std::function<void()> onRemove)
{
    PhotoContainer::Config config;
    config.label = label;
    config.photoPath = path;
    // Written with decimals because 4 / 3 in integers would give 1, a square slot.
    config.aspectRatio = 4.0 / 3.0;
    config.fit = PhotoContainer::Fit::cover;
    config.onPhotoChanged = std::move(onPhotoChanged);
    config.onRemove = std::move(onRemove);
    return config;
}

bool confirmPhotoRemoval(QWidget *context, const QString &question)
{
    // The title and buttons are translated here; the question must arrive in the right language
    // already.
    const bool nl = AppLocalizations::current().isNl();
    return ConfirmDialog::ask(context,
                              nl ? QStringLiteral("Foto verwijderen") : QStringLiteral("Remove photo"),
                              question, nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
                              nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
}

void leaveDetailView(QWidget *view, const std::function<void()> &instead, PopWhen when)
{
    // A replacement wins over everything else: neither the navigator nor `when` is looked at.
    if (instead) {
        instead();
        return;
    }
    Navigator *navigator = Navigator::of(view);
    if (!navigator)
        return;
    // pop() takes the top page, whichever it is. With a list, an editor and a photo page stacked,
    // an editor that finishes late would close the photo page; this test makes it do nothing
    // instead. With the editor's page on top, the pop goes ahead.
    if (when == PopWhen::onlyOwnPage && !(navigator->topPage() && navigator->topPage()->isAncestorOf(view)))
        return;
    navigator->pop();
}

void showSavedAndLeave(QWidget *view, const std::function<void()> &instead)
{
    // The message comes first, while view is still in its page; leaving may take view away.
    SnackBar::show(view, AppLocalizations::current().saved());
    leaveDetailView(view, instead, PopWhen::onlyOwnPage);
}
