#include "widgets/signature_stack.h"

#include "widgets/app_theme.h"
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
const QString kBoxStyle = QStringLiteral("background: white; border: 1px solid #E0E0E0; border-radius: 4px;");
constexpr int kSignatureHeight = 150;
} // namespace

SignatureStack SignatureStack::build(const Texts &texts, QWidget *parent)
{
    SignatureStack s;
    s.stack = new QStackedWidget(parent);

    auto *padPage = new QWidget;
    auto *padColumn = new QVBoxLayout(padPage);
    padColumn->setContentsMargins(0, 4, 0, 0);
    auto *padFrame = new QFrame(padPage);
    padFrame->setObjectName(QStringLiteral("padFrame"));
    padFrame->setStyleSheet(QStringLiteral("#padFrame { %1 }").arg(kBoxStyle));
    padFrame->setFixedHeight(kSignatureHeight);
    auto *padFrameLayout = new QVBoxLayout(padFrame);
    padFrameLayout->setContentsMargins(1, 1, 1, 1);
    s.pad = new SignaturePad(texts.hint, padFrame);
    padFrameLayout->addWidget(s.pad);
    padColumn->addWidget(padFrame);
    auto *padButtons = new QHBoxLayout;
    padButtons->addStretch(1);
    s.padClearButton = new QPushButton(screenIcon(QStringLiteral("delete"), QColor(0x757575)),
                                       QStringLiteral("Wissen"), padPage);
    s.padClearButton->setObjectName(QStringLiteral("padClearButton"));
    s.padClearButton->setProperty("variant", QStringLiteral("text"));
    s.padClearButton->setStyleSheet(QStringLiteral("color: #757575;"));
    s.padSaveButton =
        new QPushButton(screenIcon(QStringLiteral("check"), AppTheme::colors().primary), texts.save, padPage);
    s.padSaveButton->setObjectName(QStringLiteral("padSaveButton"));
    padButtons->addWidget(s.padClearButton);
    padButtons->addWidget(s.padSaveButton);
    padColumn->addLayout(padButtons);
    QObject::connect(s.padClearButton, &QPushButton::clicked, s.pad, &SignaturePad::clear);
    s.stack->addWidget(padPage);

    auto *savedPage = new QWidget;
    auto *savedColumn = new QVBoxLayout(savedPage);
    savedColumn->setContentsMargins(0, 4, 0, 0);
    s.savedImage = new QLabel(savedPage);
    s.savedImage->setObjectName(QStringLiteral("savedSignature"));
    s.savedImage->setAlignment(Qt::AlignCenter);
    s.savedImage->setFixedHeight(kSignatureHeight);
    s.savedImage->setStyleSheet(kBoxStyle);
    savedColumn->addWidget(s.savedImage);
    auto *savedButtons = new QHBoxLayout;
    savedButtons->addStretch(1);
    s.clearSignatureButton = new QPushButton(screenIcon(QStringLiteral("delete"), QColor(0xD32F2F)),
                                             texts.clearSignature, savedPage);
    s.clearSignatureButton->setObjectName(QStringLiteral("clearSignatureButton"));
    s.clearSignatureButton->setProperty("variant", QStringLiteral("danger"));
    savedButtons->addWidget(s.clearSignatureButton);
    savedColumn->addLayout(savedButtons);
    s.stack->addWidget(savedPage);
    return s;
}

void SignatureStack::showPad() const
{
    savedImage->clear();
    stack->setCurrentIndex(0);
}

void SignatureStack::showSaved(const QPixmap &pixmap) const
{
    if (!pixmap.isNull())
        savedImage->setPixmap(
            pixmap.scaled(QSize(std::max(40, savedImage->width() - 8), kSignatureHeight - 8),
                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
    stack->setCurrentIndex(1);
}

bool SignatureStack::showsSaved() const
{
    return stack->currentIndex() == 1;
}
