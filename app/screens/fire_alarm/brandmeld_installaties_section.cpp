#include "screens/fire_alarm/brandmeld_installaties_section.h"

#include "data/bmi_eisen.h"
#include "screens/module_pages.h"
#include "services/database/database_service.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBrandmeldLijst, "rovelin.brandmeld.lijst")

namespace {

const QColor kVuur = AppTheme::color(u"red600");

// One installation: icon, name, summary and a delete button; a click opens it.
class InstallatieCard : public QFrame
{
public:
    InstallatieCard(const BrandmeldInstallatie &installatie, std::function<void()> open,
                    std::function<void()> remove, QWidget *parent)
        : QFrame(parent), m_open(std::move(open))
    {
        setObjectName(QStringLiteral("installatieCard"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setStyleSheet(
            QStringLiteral("#installatieCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                           "#installatieCard:focus { border: 2px solid %3; }")
                .arg(AppTheme::colors().surface.name(), AppTheme::colors().outline.lighter(150).name(),
                     AppTheme::colors().primary.name()));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 8, 10);
        auto *icon = new QLabel(this);
        icon->setPixmap(menuIcon(QStringLiteral("local_fire_department"), kVuur).pixmap(28, 28));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *naam = new QLabel(
            installatie.naam().isEmpty() ? QStringLiteral("(naamloos)") : installatie.naam(), this);
        naam->setObjectName(QStringLiteral("naam"));
        QFont font = naam->font();
        font.setPixelSize(16);
        naam->setFont(font);
        auto *samenvatting = new QLabel(BrandmeldInstallatiesSection::_samenvatting(installatie), this);
        samenvatting->setObjectName(QStringLiteral("samenvatting"));
        samenvatting->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::colors().onSurfaceVariant.name()));
        texts->addWidget(naam);
        texts->addWidget(samenvatting);
        row->addLayout(texts, 1);
        auto *delete_ = new QToolButton(this);
        delete_->setObjectName(QStringLiteral("verwijderen"));
        delete_->setIcon(screenIcon(QStringLiteral("delete"), kVuur));
        delete_->setToolTip(QStringLiteral("Verwijderen"));
        delete_->setAutoRaise(true);
        connect(delete_, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
        row->addWidget(delete_);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_open();
        else
            QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_open;
};

} // namespace

QString BrandmeldInstallatiesSection::_samenvatting(const BrandmeldInstallatie &installatie)
{
    QStringList delen;
    QStringList merkType;
    for (const QString &key : {QStringLiteral("bmc_merk"), QStringLiteral("bmc_type")})
        if (!installatie.veld(key).isEmpty())
            merkType << installatie.veld(key);
    if (!merkType.isEmpty())
        delen << merkType.join(QLatin1Char(' '));
    if (!installatie.veld(QStringLiteral("installatienummer")).isEmpty())
        delen << QStringLiteral("Inst.nr. ") + installatie.veld(QStringLiteral("installatienummer"));
    int open = 0;
    int nee = 0;
    for (const BmiEisenSectie *sectie : {&bmiASectie(), &bmiBSectie(), &oaiASectie(), &oaiBSectie()}) {
        open += installatie.telOpen(*sectie);
        nee += installatie.telVoldoet(*sectie, QStringLiteral("Nee"));
    }
    delen << (open != 0 ? QStringLiteral("%1 open").arg(open) : QStringLiteral("Bevindingen compleet"));
    if (nee > 0)
        delen << QStringLiteral("%1 × NEE").arg(nee);
    return delen.join(QStringLiteral("  ·  "));
}

QString BrandmeldInstallatiesSection::voorgesteldeNaam(int aantal)
{
    return aantal == 0 ? QStringLiteral("Brandmeldinstallatie")
                       : QStringLiteral("Brandmeldinstallatie %1").arg(aantal + 1);
}

BrandmeldInstallatiesSection::BrandmeldInstallatiesSection(qint64 inspectionId, ScreenServices services,
                                                           QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.database)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(
        menuIcon(QStringLiteral("local_fire_department"), AppTheme::color(u"grey400")).pixmap(56, 56));
    empty->addWidget(icon, 0, Qt::AlignHCenter);
    auto *line = new QLabel(QStringLiteral("Nog geen brandmeldinstallaties toegevoegd."), m_empty);
    line->setAlignment(Qt::AlignCenter);
    empty->addWidget(line);
    auto *hint = new QLabel(
        QStringLiteral("Maak een Rapport van Onderhoud volgens\nNEN 2654-1 (BMI) en NEN 2654-2 (OAI)."),
        m_empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    empty->addWidget(hint);
    m_empty->hide();
    layout->addWidget(m_empty);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(8);
    layout->addLayout(m_cards);
    auto *nieuw = new QPushButton(screenIcon(QStringLiteral("add"), AppTheme::colors().primary),
                                  QStringLiteral("Nieuwe installatie"), this);
    nieuw->setObjectName(QStringLiteral("nieuweInstallatie"));
    connect(nieuw, &QPushButton::clicked, this, [this] { _create(); });
    layout->addWidget(nieuw, 0, Qt::AlignLeft);
    _load();
}

QList<QWidget *> BrandmeldInstallatiesSection::cards() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget *w = m_cards->itemAt(i)->widget())
            out << w;
    return out;
}

void BrandmeldInstallatiesSection::_load()
{
    if (!guardedLoad(this, lcBrandmeldLijst, "Installaties niet gelezen:", [&] {
            m_installaties = m_db.getBrandmeldInstallaties(m_inspectionId);
        }))
        return;
    m_loading = false;
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const BrandmeldInstallatie &installatie : m_installaties) {
        const std::optional<qint64> id = installatie.id();
        auto *card = new InstallatieCard(
            installatie,
            [this, id] {
                if (id)
                    _open(*id);
            },
            [this, installatie] { _delete(installatie); }, this);
        m_cards->addWidget(card);
    }
    m_empty->setVisible(m_installaties.empty());
}

void BrandmeldInstallatiesSection::_create()
{
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe brandmeldinstallatie"), QStringLiteral("Naam"),
                             voorgesteldeNaam(int(m_installaties.size())), QStringLiteral("Aanmaken"));
    if (!naam || naam->isEmpty())
        return;
    QPointer<BrandmeldInstallatiesSection> self(this);
    qint64 id = 0;
    if (!guarded(this, lcBrandmeldLijst, "Installatie niet aangemaakt:", [&] {
            id = maakBrandmeldInstallatie(m_db, m_inspectionId, *naam, qint64(m_installaties.size()));
        }))
        return;
    if (self)
        _open(id);
}

void BrandmeldInstallatiesSection::_open(qint64 installatieId)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        _load();
        return;
    }
    QPointer<BrandmeldInstallatiesSection> self(this);
    navigator->push(
        createBrandmeldInstallatieDetailPage(m_inspectionId, installatieId, QString(), m_services), this,
        [self](const QVariant &) {
            if (self)
                self->_load();
        });
}

void BrandmeldInstallatiesSection::_delete(const BrandmeldInstallatie &installatie)
{
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Brandmeldinstallatie verwijderen"),
        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(installatie.naam()),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !installatie.id())
        return;
    guarded(this, lcBrandmeldLijst,
            "Installatie niet verwijderd:", [&] { m_db.deleteBrandmeldInstallatie(*installatie.id()); });
    _load();
}
