#pragma once
#include "platform/ui/ControlTable.h"

#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace ui {
class RadioGroup;
}

// The two screens on which the user edits the person responsible for the
// declaration file (the single row of BD8Resp, through dmDadosResp->ta8Resp).
enum class ResponsibleScreen {
    Form,        // the responsible-person form of data entry (ufmDadosResp)
    WizardPage,  // the writing wizard's responsible page (ufmGravaDecl01)
};

// Where a screen keeps the controls built from the rows.
struct ResponsibleControls {
    ui::RadioGroup** type;          // dbrTipoInscr
    QLineEdit** inscription;        // mdInscricao
    QLineEdit** typeWord;           // edTipodeInscricao (not a row: see ResponsibleTypeWord)
    QLineEdit** name;               // deNome
    QLineEdit** street;             // deLogradouro
    QLineEdit** number;             // deNumero
    QLineEdit** complement;         // deComplemento
    QLineEdit** district;           // deBairro
    QLineEdit** cep;                // deCep
    QLineEdit** municipality;       // deCodMunicipio
    QLineEdit** municipalityName;   // deNomeMunicipio
    QLineEdit** state;              // deUF
    QLineEdit** ddd;                // deDDD
    QLineEdit** phone;              // deTelefone
    QLineEdit** cpf;                // deCpfResponsavel
    QLineEdit** declarantName;      // deNomeResp
    QLineEdit** birthDate;          // deDataNascResp on the form, deDataNasc on the page
    QLineEdit** email;              // deEmail
};

// The controls of the person responsible, each declared once with its field,
// help, entry and exit check, as rows for the screen's ui::ControlTable in the
// screen's tab order. The two screens differ in a few help contexts (the
// street number, the municipality's name and state), in the hints (the form's
// only), in the place of the e-mail (last on the form, after the telephone on
// the page), in the name of the birth date and in the municipality's name and
// state taking the focus by a click (on the form only); each keeps its own.
//
// The exit checks are those of rules/UgDadosResp: a field marked "always"
// (street number, district, area code, telephone, e-mail) is checked also
// when empty, the others only when filled; none when the focus goes to
// Cancel. The inscription and the CPF are plain edits: they reach the record
// through their checks only.
std::vector<ui::ControlRow> ResponsibleRows(ResponsibleScreen screen, const ResponsibleControls& controls);

// The hidden word of the inscription's type ("CNPJ", "CEI", "CPF") that the
// inscription's display and check set and its exit reads.
QLineEdit* ResponsibleTypeWord(QWidget* parent);

// Entering the type: the form gives the type's buttons the inscription's help
// first; then the chosen button takes the focus, or "CNPJ" without being chosen.
void EnterResponsibleType(ResponsibleScreen screen, ui::RadioGroup* type);

// The type must be chosen: else message 0049, the focus on "CNPJ" and the
// event abandoned.
void RequireResponsibleType(ui::RadioGroup* type);

// Saving the person responsible (the form's Ok, the page's Next): every check
// of the fields in a row, whatever the focus and even when a field is empty;
// the street number and the telephone stored as the file wants them; the row
// posted. A finding shows its message, puts the focus on its field and
// abandons the save (SilentAbort). False when the store refuses the row: its
// error box is shown, and when another copy saved the row since the screen
// read it, the edit is dropped and `reload` shows what is stored.
bool SaveResponsible(ResponsibleScreen screen, const ResponsibleControls& controls,
                     const std::function<void()>& reload);
