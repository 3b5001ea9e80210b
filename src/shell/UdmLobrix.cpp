/*
 * Opens the data folder's lookup tables through one shared database and keeps them open for the
 * object's life. Every table is set read-only before any is opened, and each is closed again in
 * the destructor. The two query objects share the same database but are not opened here. dmLobrix
 * is a global pointer that the destructor clears only when it points at this object.
 */
#include "shell/UdmLobrix.h"

#include "platform/AppPaths.h"

TdmLobrix* dmLobrix = nullptr;

// The database is the one of the folder AppPaths names for data.
std::shared_ptr<db::Database> TdmLobrix::OpenAlias() {
    return db::Database::forFolder(AppPaths::dataFolder());
}

// Every table and query takes dbZuvo, so this relies on dbZuvo being declared before them: C++
// initializes members in declaration order, not in this list's order.
TdmLobrix::TdmLobrix()
    : dbZuvo(OpenAlias()),
      taMunicipio(dbZuvo, QStringLiteral("tb8MUNIC.DB")),
      taUF(dbZuvo, QStringLiteral("TbUf.DB")),
      taCNAE(dbZuvo, QStringLiteral("tb8Cnae.db")),
      taNatJu(dbZuvo, QStringLiteral("tb8NATJU.DB")),
      taNacionalidade(dbZuvo, QStringLiteral("tb8NACIO.DB")),
      taMensagem(dbZuvo, QStringLiteral("tb8MSG.DB")),
      taInstrucao(dbZuvo, QStringLiteral("tb8INSTR.DB")),
      taAdmissao(dbZuvo, QStringLiteral("tb8TPADM.DB")),
      taCBO(dbZuvo, QStringLiteral("tb8cbo.DB")),
      taTpVinc(dbZuvo, QStringLiteral("tb8vinc.DB")),
      taDesl(dbZuvo, QStringLiteral("tb8DESL.DB")),
      taSalario(dbZuvo, QStringLiteral("tb8TPSAL.DB")),
      taFaixaCEP(dbZuvo, QStringLiteral("tb8FXCEP.db")),
      taRaca(dbZuvo, QStringLiteral("Tb8raca.DB")),
      TaAfastamento(dbZuvo, QStringLiteral("tb8Afast.DB")),
      taDeficiente(dbZuvo, QStringLiteral("tbDefi.db")),
      tbEmpreg(dbZuvo, QStringLiteral("tbEmpreg.db")),
      tbTrab(dbZuvo, QStringLiteral("tbTrab.db")),
      tbSindic(dbZuvo, QStringLiteral("tbSindic.db")),
      tbPisInval(dbZuvo, QStringLiteral("PISINDEV.db")),
      quBd8Emp(dbZuvo),
      qryUfCep(dbZuvo) {
    // Only the SQL is set. The query stays unopened here, and its :xCoUf parameter still has no
    // value.
    qryUfCep.SetSQL(QStringLiteral("Select * from tbUfCep\nwhere CoUf = :xCoUf"));
    for (db::Table* t : {&taMunicipio, &taUF, &taCNAE, &taNatJu, &taNacionalidade, &taMensagem, &taInstrucao,
                         &taAdmissao, &taRaca, &taCBO, &taTpVinc, &taDesl, &taSalario, &taFaixaCEP, &TaAfastamento,
                         &taDeficiente, &tbSindic, &tbEmpreg, &tbTrab, &tbPisInval})
        t->SetReadOnly(true);  // the lookups are never written by the program
    // Opening starts only after all twenty tables are read-only. quBd8Emp and qryUfCep are left
    // out of both loops.
    for (db::Table* t : {&taMunicipio, &taUF, &taCNAE, &taNatJu, &taNacionalidade, &taMensagem, &taInstrucao,
                         &taAdmissao, &taRaca, &taCBO, &taTpVinc, &taDesl, &taSalario, &taFaixaCEP, &TaAfastamento,
                         &taDeficiente, &tbSindic, &tbEmpreg, &tbTrab, &tbPisInval})
        t->Open();
}

// Closes the same twenty tables that were opened; only the order in the list differs.
TdmLobrix::~TdmLobrix() {
    for (db::Table* t : {&taMunicipio, &taUF, &taCNAE, &taNatJu, &taNacionalidade, &taMensagem, &taInstrucao,
                         &taAdmissao, &taCBO, &taTpVinc, &taRaca, &taDesl, &taSalario, &taFaixaCEP, &TaAfastamento,
                         &taDeficiente, &tbSindic, &tbEmpreg, &tbTrab, &tbPisInval})
        t->Close();
    // Clears the global only when it points here, so destroying some other instance leaves the
    // current one reachable.
    if (dmLobrix == this) dmLobrix = nullptr;
}
