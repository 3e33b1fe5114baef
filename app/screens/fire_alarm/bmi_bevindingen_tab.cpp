/*
 * Builds a tab as one fixed column: two requirement sections, each followed by an editable list,
 * and then a declaration with name and date. The lists are not kept in the widget: rows are built
 * from m_record, and an edit copies the list, changes the copy and hands the result of metLijst to
 * m_context._update. Typing leaves the rows standing, while adding and deleting also rebuild them
 * through herbouw, because the row callbacks hold positions. The handlers return early while
 * m_record is null.
 */
#include "screens/fire_alarm/bmi_bevindingen_tab.h"

#include "screens/fire_alarm/bmi_sectie_widget.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

using namespace bmiui;

BmiBevindingenTab::BmiBevindingenTab(BmiTabContext &context, const BmiEisenSectie &partA,
                                     const BmiLijstDef &restpunten, const BmiEisenSectie &partB,
                                     const BmiLijstDef &advies, const QString &declaration,
                                     const QString &nameKey, const QString &dateKey, const QString &nameLabel)
    : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(new BmiSectieWidget(m_context, partA));
    column->addWidget(_lijst(restpunten));
    column->addSpacing(8);
    column->addWidget(new BmiSectieWidget(m_context, partB));
    column->addWidget(_lijst(advies));
    column->addWidget(m_veldControls._kop(m_teksten.label(QStringLiteral("verklaring_opsteller"))));
    column->addWidget(m_veldControls._info(declaration));
    column->addWidget(m_veldControls._ondertekening(nameKey, dateKey, nameLabel));
}

// ---- Free list

QWidget *BmiBevindingenTab::_lijst(const BmiLijstDef &lijst)
{
    // key and prefix are copied out of lijst because the callbacks below outlive this call, while
    // lijst is only a reference. The closing underscore keeps lists apart when one key starts with
    // another: lijst_a_ is no prefix of lijst_ab_0.
    const QString key = lijst.sleutel;
    const QString prefix = QStringLiteral("lijst_") + key + QLatin1Char('_');
    QVBoxLayout *column = nullptr;
    QWidget *widget = kolom(&column, 8);
    widget->setObjectName(QStringLiteral("lijst_") + key);
    QToolButton *toevoegen = knop(QStringLiteral("Toevoegen"), QStringLiteral("add"));
    toevoegen->setObjectName(QStringLiteral("toevoegen_") + key);
    column->addWidget(m_veldControls._kop(lijst.titel, QString(), toevoegen));
    column->addWidget(m_veldControls._info(lijst.toelichting));

    auto *rijen = new Herbouwbaar([this, key, prefix](QVBoxLayout *rows) {
        const QStringList items = m_record ? m_record->lijst(key) : QStringList();
        // Only the count matters: a list with one blank item, as the add button makes, still gives
        // a row to type in.
        if (items.isEmpty()) {
            QLabel *leeg = grijs(QStringLiteral("Geen punten."), 13);
            leeg->setObjectName(QStringLiteral("geenPunten"));
            rows->addWidget(leeg);
            return;
        }
        for (int i = 0; i < items.size(); ++i) {
            auto *row = new QWidget;
            row->setObjectName(prefix + QString::number(i));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            // Pads to two digits: i = 0 gives 01, i = 11 gives 12.
            QLabel *nummer = tekst(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), 14, QFont::Bold);
            nummer->setObjectName(QStringLiteral("nummer"));
            nummer->setWordWrap(false);
            line->addWidget(nummer, 0, Qt::AlignTop);
            TekstOpties opties;
            opties.multiline = true;
            line->addWidget(m_veldControls._tekstVeld(
                                prefix + QString::number(i),
                                m_teksten.label(QStringLiteral("kolom_omschrijving")), items[i],
                                [this, key, i](const QString &text) {
                                    if (!m_record)
                                        return;
                                    // Starts from the record's present list rather than from
                                    // items, which dates from the last rebuild and would undo
                                    // edits made in other rows since.
                                    QStringList copy = m_record->lijst(key);
                                    if (i < copy.size())
                                        copy[i] = text;
                                    m_context._update(m_record->metLijst(key, copy));
                                },
                                opties),
                            1);
            auto *weg = new QToolButton(row);
            weg->setObjectName(QStringLiteral("verwijder"));
            weg->setIcon(screenIcon(QStringLiteral("delete")));
            weg->setToolTip(QStringLiteral("Verwijderen"));
            weg->setAutoRaise(true);
            line->addWidget(weg, 0, Qt::AlignTop);
            // The static_cast in the handler needs this parent to be the Herbouwbaar that rows
            // belongs to; the QPointer becomes null if that widget is destroyed before the
            // rebuild.
            const QPointer<QWidget> rowsOwner(rows->parentWidget());
            connect(weg, &QToolButton::clicked, this, [this, key, prefix, i, rowsOwner] {
                if (!m_record)
                    return;
                // Field names hold the position, so after deleting item 1 the old item 2 comes
                // back as item 1 under a name already in use. The controllers under this prefix
                // are therefore reset before the rows are rebuilt.
                m_veldControls._resetControllers(prefix);
                QStringList copy = m_record->lijst(key);
                if (i < copy.size())
                    copy.removeAt(i);
                m_context._update(m_record->metLijst(key, copy));
                if (rowsOwner)
                    static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
            });
            rows->addWidget(row);
        }
    });
    rijen->setObjectName(QStringLiteral("rijen_") + key);
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    connect(toevoegen, &QToolButton::clicked, this, [this, key, prefix, rijenGuard] {
        if (!m_record)
            return;
        m_veldControls._resetControllers(prefix);
        QStringList copy = m_record->lijst(key);
        copy << QString();
        m_context._update(m_record->metLijst(key, copy));
        if (rijenGuard)
            rijenGuard->herbouw();
    });
    return widget;
}
