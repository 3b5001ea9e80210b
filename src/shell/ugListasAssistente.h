#pragma once
#include "shell/EstablishmentKey.h"

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;

// The fixed-width lines of the establishment and employee lists of the wizard
// pages, and the recovery of an operation left open on an establishment.
//
// Every line keeps the full key of its row: an establishment's
// EstablishmentKey as the line's item data (in a combo and a check list
// alike); a contract's the eleven columns of the BD8Vinc key in key order
// (DeclarationTables::ContractKey()), which a check list keeps beside its
// lines, once, packed in line order, so that a list of many thousand
// contracts stays small. The pages find their rows again by that key, never
// by cutting the shown text apart.

// The contract line (columns as the pages expect them); the establishment's
// is EstablishmentLine.
QString EmployeeLine(const QString& pisPasep, const QString& admissao, const QString& nome, QChar order);

// Fills the combo with the establishments of the year; filter 'N' leaves out
// the declarations without employees.
void FillEstablishmentCombo(QComboBox* combo, const QString& anoBase, QChar filter);
// The same for a check list; order '0' by inscription and prefix, else by name.
void FillEstablishmentCheckList(QListWidget* list, const QString& anoBase, QChar filter, QChar order);
// The check list read again (another copy may have made or removed
// establishments meanwhile), each establishment still there keeping its
// tick; with `tickNew` (the page's "todas" ticked), those new to the list
// ticked too.
void RefillEstablishmentCheckList(QListWidget* list, const QString& anoBase, QChar filter, QChar order,
                                  bool tickNew = false);
// Runs `read`, a wizard's reading of its list again, waiting for other
// copies' commits as long as the check does (two seconds) rather than the
// quarter of a second after which a save is told that a table is in use: a
// colleague saving one row after another leaves the files free only for
// moments between his commits.
void ReadBesideSavingCopies(const std::function<void()>& read);
// The contracts of one establishment; order '0' by PIS/PASEP, else by name.
// A long list shows its progress once it takes more than half a second.
void FillEmployeeCheckList(QListWidget* list, const EstablishmentKey& establishment, QChar order);

// The keys a check list keeps beside its lines (defined with the lists).
class LineKeyRows;

// The ticked lines of a check list, in list order. Each is only its row in
// the keys the list keeps beside its lines, which the collected lines share
// and keep alive however the list changes afterwards: a collection of many
// thousand contracts holds no text and no key of its own.
class CheckedLines {
public:
    CheckedLines();
    ~CheckedLines();
    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    void clear();
    // The line as the pages show it: its first 65 characters.
    QString Line(int i) const;
    // The row's full key (empty when the list kept none).
    QStringList Key(int i) const;
    // The columns of the key that every line shares (a contract list's
    // establishment), the number of each line's own columns after them, and
    // one of those as stored (UTF-8), with no text made.
    QStringList SharedKey() const;
    int OwnKeyColumns() const;
    QByteArrayView OwnKeyColumn(int i, int column) const;

private:
    friend int CollectCheckedLines(QListWidget* list, CheckedLines& lines);
    std::shared_ptr<const LineKeyRows> keys_;
    std::vector<int> rows_;
    QStringList texts_;  // the cut lines of a list whose keys do not make them
};
// The ticked lines in list order; returns how many.
int CollectCheckedLines(QListWidget* list, CheckedLines& lines);
// The keys of the ticked establishment lines, in list order.
QList<EstablishmentKey> CheckedEstablishments(const QListWidget* list);

// The key an establishment line carries (empty for none), and the contract
// key kept beside a line of a contract list.
EstablishmentKey LineEstablishment(QComboBox* combo, int index);
EstablishmentKey LineEstablishment(QListWidget* list, int row);
QStringList LineKey(QListWidget* list, int row);

// Length of the longest item text, 0 for an empty list.
quint16 MaxItemLength(QListWidget* list);

// Reports an operation left open on the establishment (messages 0500-0504)
// and clears its marker. False, told, when another copy of the program has
// the establishment open in its form: its marker is then no interrupted
// operation, and the establishment is not to be used until it is closed.
bool RecoverInterruptedOperation(const EstablishmentKey& establishment);

// Tells that another copy of the program has the establishment open in its
// form, naming it as its row shows it.
void ShowEstablishmentInUse(const EstablishmentKey& establishment);
