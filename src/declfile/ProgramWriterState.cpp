/*
 * Copies the program-wide state into a WriterState before a declaration write, and copies the
 * writer's results back after it. Both functions work on the one ProgramState that Program()
 * returns. StoreWriterState writes back five fields and leaves AnoBase, Versao and OsCode as they
 * were.
 */
#include "declfile/ProgramWriterState.h"

#include "shell/ProgramState.h"

namespace declfile {

WriterState WriterStateFromProgram() {
    const ProgramState& program = Program();
    WriterState s;
    s.AnoBase = program.AnoBase;
    s.Versao = program.Versao;
    s.OsCode = program.OsCode;
    s.CreaDeclaracao = program.CreaDeclaracao;
    // Not taken from the program: it always starts at 0, and the caller sets it before the write.
    s.ModoParticionamento = 0;
    s.ArquivoGerado = program.ArquivoGerado;
    s.NomeArquivoGerado = program.NomeArquivoGerado;
    s.QtArquivosGerados = program.QtArquivosGerados;
    s.GerouVariosArquivos = program.GerouVariosArquivos;
    return s;
}

void StoreWriterState(const WriterState& state) {
    ProgramState& program = Program();
    program.CreaDeclaracao = state.CreaDeclaracao;
    program.ArquivoGerado = state.ArquivoGerado;
    program.NomeArquivoGerado = state.NomeArquivoGerado;
    program.QtArquivosGerados = state.QtArquivosGerados;
    program.GerouVariosArquivos = state.GerouVariosArquivos;
}

}  // namespace declfile
