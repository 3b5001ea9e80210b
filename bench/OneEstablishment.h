#pragma once
// The declaration the session and wizard-list benches share: one
// establishment of many contracts with varied names, written into the program
// folder already copied (bench::CopyProgramFolder) before the job's own data
// module is made.
#include "shell/UdmLobrix.h"
#include "support/ValidDeclaration.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace bench {

// Returns the establishment's inscription.
inline QString WriteOneEstablishment(int contracts) {
    dmLobrix = new TdmLobrix;
    QElapsedTimer clock;
    clock.start();
    valid::WriteLargeDeclaration(contracts, 0, 0, valid::Data::Varied);
    const QString inscricao = valid::EstablishmentCnpj(0);
    std::printf("%d contracts of one establishment generated in %lld ms\n", contracts,
                static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    delete dmLobrix;
    dmLobrix = nullptr;
    return inscricao;
}

}  // namespace bench
