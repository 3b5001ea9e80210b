#pragma once
#include "shell/EstablishmentKey.h"

#include <QString>

// This copy of the program holds an establishment while the establishment
// form has it open (from loading it until closing, the employee part opened
// from it included). Its operation marker "0", stored by a save meanwhile,
// then belongs to an edit under way in a running copy, not to one that a
// copy which ended left behind. The hold reaches other copies on the data
// folder (other computers, other users) through a lock file of the
// establishment's own, which the system lets go of when the copy ends,
// however it ends.
class EstablishmentHold {
public:
    // Takes the hold, unless another copy has it (Held() is false then).
    EstablishmentHold(const QString& dataFolder, const EstablishmentKey& key);
    ~EstablishmentHold();
    EstablishmentHold(const EstablishmentHold&) = delete;
    EstablishmentHold& operator=(const EstablishmentHold&) = delete;
    bool Held() const { return held_; }

    // Whether another copy holds the establishment now.
    static bool HeldElsewhere(const QString& dataFolder, const EstablishmentKey& key);
    // The holds' lock files and their folder, as an older version may have
    // left them open to every user, keep only the rights of those who may
    // write the data folder (a start of such a user does it).
    static void KeepToWriters(const QString& dataFolder);

private:
    QString path_;
    bool held_ = false;
};
