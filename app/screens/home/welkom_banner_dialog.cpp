/*
 * Shows a welcome popup unless the stored version key equals the current one, and stores the
 * user's answer. toonIndienNodig makes the check, creates the dialog and returns while it is still
 * open; the answered signal later writes or removes the preference. The dialog places itself over
 * its window when shown: the width is chosen first, and the height follows from it because the
 * image keeps its proportions. Image and dialog share kRadius, so their upper corners coincide.
 */
#include "screens/home/welkom_banner_dialog.h"

#include "l10n/app_localizations.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/guarded.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWelkom, "rovelin.welkom")

namespace {
constexpr int kRadius = 24;
constexpr int kMaxWidth = 720;
// The margin that the dialog keeps to each side of its window.
constexpr int kEdge = 24;

// The banner image at the full width of the dialog, its top corners following the dialog's.
class BannerImage : public QWidget
{
public:
    explicit BannerImage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("welkomBannerImage"));
        m_image.load(QStringLiteral(":/banner/RovelinApp-Balk_1.png"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Without a loaded image the widget takes no height, and the division below never sees a
        // width of zero.
        if (m_image.isNull() || m_image.width() == 0)
            return 0;
        // Multiplying before dividing keeps the integer result exact to the pixel: an image of
        // 1440 by 400 at width 720 gives 720 * 400 / 1440 = 200.
        return width * m_image.height() / m_image.width();
    }
    QSize sizeHint() const override { return QSize(kMaxWidth, heightForWidth(kMaxWidth)); }

protected:
    // A new width sets a new height. The resize that follows asks for the same height again, which
    // changes nothing, so this settles after one round.
    void resizeEvent(QResizeEvent *) override { setFixedHeight(heightForWidth(width())); }
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The clip reaches kRadius below the widget. Its lower rounded corners fall outside, so
        // the upper two are the ones that cut the image.
        clip.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        painter.setClipPath(clip);
        painter.drawPixmap(rect(), m_image);
    }

private:
    QPixmap m_image;
};
} // namespace

QString WelkomBannerDialog::preferenceKey()
{
    return QStringLiteral("welkomBannerVerborgenVoorVersie");
}

QString WelkomBannerDialog::versionKey()
{
    const AppInfo &info = Platform::appInfo();
    return info.version() + QLatin1Char('+') + info.buildNumber();
}

void WelkomBannerDialog::toonIndienNodig(QWidget *context)
{
    // Read once and copied into the handler below, so the answer is stored for the same version
    // that was checked here.
    QString key;
    try {
        key = versionKey();
        const std::optional<QString> stored = Platform::preferences().getString(preferenceKey());
        if (stored && *stored == key)
            return;
    } catch (const std::exception &e) {
        qCWarning(lcWelkom) << "welcome banner check failed:" << errorText(e);
        return;
    }
    if (!context)
        return;

    auto *dialog = new WelkomBannerDialog(context);
    // The function returns while the dialog is open and keeps no pointer to it, so the dialog must
    // delete itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &WelkomBannerDialog::answered, dialog, [dialog, key](bool nietMeerTonen) {
        guarded(dialog, lcWelkom, "storing the welcome banner choice failed:", [&] {
            // Closing with the box unticked removes the preference, and with it a key that an
            // earlier version may have left.
            if (nietMeerTonen)
                Platform::preferences().setString(preferenceKey(), key);
            else
                Platform::preferences().remove(preferenceKey());
        });
    });
    // A popup takes every click and key of the application while it shows, and a click beside
    // it dismisses it. It is not made modal to the window: the system refuses a close request
    // to a window that a modal dialog blocks, and the window's close button must still work.
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
}

// The parent is the top-level window of the context, which _place also uses as its frame. Without
// a context both are null, and _place leaves the position to the system.
WelkomBannerDialog::WelkomBannerDialog(QWidget *context)
    : QDialog(context ? context->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint),
      m_window(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("welkomBannerDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Its rounded edge is painted below, not the square edge of the theme's dialogs.
    setStyleSheet(QStringLiteral("WelkomBannerDialog { border: none; background: transparent; }"));

    auto *image = new BannerImage(this);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("welkomNietMeerTonen"));
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool checked) { m_nietMeerTonen = checked; });

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("welkomSluiten"));
    // Enter presses this button, and so gives an answer just as a click does.
    m_close->setDefault(true);
    const ColorScheme &colors = AppTheme::colors();
    m_close->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }"
                       "QPushButton:hover { background: %3; }")
            .arg(colors.primary.name(), colors.onPrimary.name(), colors.primary.lighter(112).name()));
    connect(m_close, &QPushButton::clicked, this, [this] {
        // The answer goes out before accept, while the dialog is still open, because closing it
        // starts its deletion.
        emit answered(m_nietMeerTonen);
        accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 20);
    body->setSpacing(8);
    body->addWidget(m_checkBox);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    // No margins here, so that the image reaches the edges of the dialog; the body below it has
    // its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(image);
    layout->addLayout(body);
    _retranslate();
}

void WelkomBannerDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QDialog::changeEvent(event);
}

void WelkomBannerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed at each show, because the window may have another size or position by then.
    _place();
}

void WelkomBannerDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corners outside the rounded shape in the colour of the page under the banner:
    // without a compositor transparent corners would show black.
    painter.fillRect(rect(), AppTheme::colors().surface);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(AppTheme::colors().outline, 1));
    QPainterPath edge;
    // The half-pixel inset keeps the one-pixel edge inside the dialog and sharp.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.drawPath(edge);
}

void WelkomBannerDialog::_retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_checkBox->setText(l10n.welkomNietMeerTonen());
    m_close->setText(l10n.welkomSluiten());
}

void WelkomBannerDialog::_place()
{
    if (!m_window)
        return;
    // A window 1000 wide gives min(720, 952) = 720, one of 600 gives 552, and one narrower than 48
    // gives 0 instead of a negative width.
    const int width = std::max(0, std::min(kMaxWidth, m_window->width() - 2 * kEdge));
    setFixedWidth(width);
    // heightForWidth is -1 for a layout whose height does not depend on its width; the size hint
    // then serves. The result is capped so that kEdge stays free above and below.
    const int height =
        std::min(layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height(),
                 m_window->height() - 2 * kEdge);
    // A popup is a window of its own, so its place must be in screen coordinates. In a window 1000
    // wide the dialog starts (1000 - 720) / 2 = 140 from the left edge.
    const QPoint topLeft =
        m_window->mapToGlobal(QPoint((m_window->width() - width) / 2, (m_window->height() - height) / 2));
    setGeometry(topLeft.x(), topLeft.y(), width, height);
}
