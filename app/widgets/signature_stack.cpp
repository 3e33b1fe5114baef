/*
 * Builds a two-page stack for a signature, one page to draw it and one to show the stored picture,
 * and switches between them. buildSignatureStack() must run first, since it sets the pointers that
 * the other methods use without a check. The current page index is the only record of which state
 * is shown. Of the buttons, only the one that clears the pad is connected here; saving and
 * removing a stored signature are left to the user of the class.
 */
#include "widgets/signature_stack.h"

#include "widgets/app_theme.h"
#include "widgets/fitted_image_label.h"
#include "widgets/screen_icons.h"
#include "widgets/signature_pad.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kBoxStyle =
    AppTheme::css(u"background: white; border: 1px solid @divider; border-radius: 4px;");
// Shared by both boxes, so the signature area keeps its height when the page changes.
constexpr int kSignatureHeight = 150;
} // namespace

void SignatureStack::buildSignatureStack(const Texts &texts, QWidget *parent)
{
    signatureStack = new QStackedWidget(parent);

    // Made without a parent: addWidget() below hands the page to the stack, which then owns it and
    // everything on it.
    auto *padPage = new QWidget;
    auto *padColumn = new QVBoxLayout(padPage);
    padColumn->setContentsMargins(0, 4, 0, 0);
    auto *padFrame = new QFrame(padPage);
    padFrame->setObjectName(QStringLiteral("padFrame"));
    // The name selector limits the border to this frame; a bare rule would also apply to the
    // widgets inside it.
    padFrame->setStyleSheet(QStringLiteral("#padFrame { %1 }").arg(kBoxStyle));
    padFrame->setFixedHeight(kSignatureHeight);
    auto *padFrameLayout = new QVBoxLayout(padFrame);
    // One pixel on each side keeps the pad, which paints its whole area white, from covering the
    // border.
    padFrameLayout->setContentsMargins(1, 1, 1, 1);
    pad = new SignaturePad(texts.hint, padFrame);
    padFrameLayout->addWidget(pad);
    padColumn->addWidget(padFrame);
    auto *padButtons = new QHBoxLayout;
    padButtons->addStretch(1);
    padClearButton = new QPushButton(screenIcon(QStringLiteral("delete"), AppTheme::color(u"textSecondary")),
                                     QStringLiteral("Wissen"), padPage);
    padClearButton->setObjectName(QStringLiteral("padClearButton"));
    padClearButton->setProperty("variant", QStringLiteral("text"));
    padClearButton->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    padSaveButton =
        new QPushButton(screenIcon(QStringLiteral("check"), AppTheme::colors().primary), texts.save, padPage);
    padSaveButton->setObjectName(QStringLiteral("padSaveButton"));
    padButtons->addWidget(padClearButton);
    padButtons->addWidget(padSaveButton);
    padColumn->addLayout(padButtons);
    QObject::connect(padClearButton, &QPushButton::clicked, pad, &SignaturePad::clear);
    // The order of adding fixes the indexes: the pad is page 0 and the stored signature page 1, as
    // showPad(), showSaved() and showsSaved() expect.
    signatureStack->addWidget(padPage);

    auto *savedPage = new QWidget;
    auto *savedColumn = new QVBoxLayout(savedPage);
    savedColumn->setContentsMargins(0, 4, 0, 0);
    savedImage = new FittedImageLabel(savedPage);
    savedImage->setObjectName(QStringLiteral("savedSignature"));
    savedImage->setAlignment(Qt::AlignCenter);
    savedImage->setFixedHeight(kSignatureHeight);
    savedImage->setStyleSheet(kBoxStyle);
    savedColumn->addWidget(savedImage);
    auto *savedButtons = new QHBoxLayout;
    savedButtons->addStretch(1);
    clearSignatureButton = new QPushButton(screenIcon(QStringLiteral("delete"), AppTheme::color(u"error")),
                                           texts.clearSignature, savedPage);
    clearSignatureButton->setObjectName(QStringLiteral("clearSignatureButton"));
    clearSignatureButton->setProperty("variant", QStringLiteral("danger"));
    savedButtons->addWidget(clearSignatureButton);
    savedColumn->addLayout(savedButtons);
    signatureStack->addWidget(savedPage);
}

// Drops the stored picture and turns to the pad. Strokes already on the pad stay, because nothing
// here calls its clear().
void SignatureStack::showPad() const
{
    savedImage->clearImage();
    signatureStack->setCurrentIndex(0);
}

// The page changes for a null pixmap too; only the picture is left alone.
void SignatureStack::showSaved(const QPixmap &pixmap) const
{
    // Fitted again once the page is laid out: before, the box has no width of its own yet.
    if (!pixmap.isNull())
        savedImage->setImage(pixmap);
    signatureStack->setCurrentIndex(1);
}

// Tells which page is current, not whether a picture was set: after showSaved() with a null pixmap
// it is also true.
bool SignatureStack::showsSaved() const
{
    return signatureStack->currentIndex() == 1;
}
