#pragma once
#include "declfile/DeclarationWriter.h"

namespace declfile {

// The program's state as the writer reads it (AnoBase, Versao, OsCode,
// CreaDeclaracao) and sets it (ArquivoGerado, NomeArquivoGerado,
// QtArquivosGerados, GerouVariosArquivos), copied into a WriterState before a
// write and back after it. ModoParticionamento is the caller's.
WriterState WriterStateFromProgram();
void StoreWriterState(const WriterState& state);

}  // namespace declfile
