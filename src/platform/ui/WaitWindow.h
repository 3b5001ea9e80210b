#pragma once
#include "platform/os/WaitBehind.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace forms {

// The program's word for a wait behind another copy (os::WaitBehind) that
// no job's own screen tells: a small window above every other, saying what
// is awaited and who holds it, with Cancel to give the wait up. It closes by
// itself when the wait is over. The program installs one for its whole run
// (os::SetWaitTeller).
class WaitWindow : public QDialog, public os::WaitTeller {
    Q_OBJECT
public:
    WaitWindow();
    void Tell(const os::Awaited& awaited) override;
    bool GoOn() override;
    void Over() override;

    QLabel* Text() const { return text_; }
    QPushButton* CancelButton() const { return cancel_; }

public:
    void reject() override;  // Esc and the close box: as Cancel

private:
    QLabel* text_;
    QPushButton* cancel_;
    bool givenUp_ = false;
    qint64 lastPump_ = -1;
};

}  // namespace forms
