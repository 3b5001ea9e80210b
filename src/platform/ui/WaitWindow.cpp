#include "platform/ui/WaitWindow.h"

#include "platform/ui/Forms.h"
#include "platform/ui/ProgressHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {
// A few times a frame: the window paints, Cancel answers, and the wait
// itself tries what it waits for in between.
constexpr qint64 kPumpEveryMs = 15;
}  // namespace

WaitWindow::WaitWindow() {
    setObjectName(QStringLiteral("fmAguardaOutraCopia"));
    setWindowTitle(QStringLiteral("LOBRIX - Aguarde"));
    // Above every window of the program: nothing else is done while it waits.
    setWindowModality(Qt::ApplicationModal);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lbAguardando"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumWidth(420);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("btCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { givenUp_ = true; });
}

void WaitWindow::Tell(const os::Awaited& awaited) {
    text_->setText(os::WaitText(awaited) + QStringLiteral("\n\nCancelar: desiste de aguardar."));
    if (isVisible()) return;
    givenUp_ = false;
    adjustSize();
    CenterOnScreen(this);
    show();
    raise();
    activateWindow();
    cancel_->setFocus();
    lastPump_ = -1;
}

bool WaitWindow::GoOn() {
    const qint64 now = MonotonicMs();
    if (lastPump_ < 0 || now - lastPump_ >= kPumpEveryMs) {
        lastPump_ = now;
        QCoreApplication::processEvents();
    }
    return !givenUp_;
}

void WaitWindow::Over() {
    hide();
    givenUp_ = false;
}

void WaitWindow::reject() { givenUp_ = true; }

}  // namespace forms
