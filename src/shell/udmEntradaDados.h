#pragma once
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/EstablishmentKey.h"

// The editing tables of establishments and contracts and the counting queries.
class TdmEntradaDados {
public:
    TdmEntradaDados();  // dmEntradaDadosCreate
    ~TdmEntradaDados();

    db::Table ta8Empresa;
    db::Table ta8Empreg;
    db::Query quBuscaEmpreg;   // filled by the establishment and employee forms
    db::Query quConVinculo;
    db::Query quContaEmpreg;
    db::Query quContaEstrang;
    db::Query quValidaEstab;   // filled by the establishment and new-declaration forms

    // How often the contract-type warnings may still be shown in this run.
    int QtAvisoVinculoCnae = 1;
    int QtAvisoVinculoNatJur = 1;

    // The number of contracts and of foreign contracts of one establishment.
    int CountContracts(const EstablishmentKey& establishment);
    int CountForeigners(const EstablishmentKey& establishment);
    // Both, as one state of the table.
    void CountContractsAndForeigners(const EstablishmentKey& establishment, int& contracts, int& foreigners);

private:
    db::Query quContaAmbos_;

public:
    // Opens quConVinculo and gives its occupation column the display of the
    // list; `whileReading` is called every few hundred rows read.
    void OpenConVinculo(const std::function<void()>& whileReading = {});
};

// The display of an occupation code: "000000" empty, six characters as
// "1234-56", anything else as stored.
QString CoCboDisplayText(const QString& stored);

extern TdmEntradaDados* dmEntradaDados;
