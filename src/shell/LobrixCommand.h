#pragma once
// What a window asks of the main window without knowing it: to run one of
// its commands, or to be the parent of a window a command opens.

class QWidget;

// The commands of the main window. The forms most of them open live in
// subsystems built on top of this one, which hand their handler over with
// TfmLOBRIX::SetCommandHandler when the program starts; a command without a
// handler stays disabled.
enum class LobrixCommand {
    Nova,                 // "&Nova..." / sbNova
    Abrir,                // "&Abrir..." / sbAbrir
    Excluir,              // "&Excluir..." / sbExcluir
    VerInco,              // "&Verificar Inconsistências das Declarações ..." / sbVerInco
    Resp,                 // "&Dados Responsável ..." / sbResp
    Gravar,               // "&Gravar Declaração..." / sbGravar
    ConsDisq,             // "&Consulta Arquivo do Ano" / sbConsDisq
    Retif,                // "Gravar &Retificação da Declaração..." / sbRetif
    Transmite,            // "&Transmitir Declaração" / sbTransmite (also edTrans)
    ImprimirDeclaracao,   // "&Imprimir..." > "Declaração"
    ImprimirProtocolo,    // "&Imprimir..." > "Protocolo de Transmissão"
    Relatorio,            // sbRelatorio (the print wizard from its first page)
    ImpAnoAnterior,       // "Im&portar..." > "Ano Anterior  2008" / sbImpAnoAnterior
    ImpAnoAtual,          // "Im&portar..." > "Ano Atual       2009" / sbImpAnoAtual
    Sair,                 // "&Sair"
    Analisador,           // "&Analisador" / sbAnalisador
    BackupGravar,         // "Cópia de &Segurança" > "&Gravar"
    BackupRestaurar,      // "Cópia de &Segurança" > "&Restaurar"
    IndexarArquivos,      // "&Indexar Arquivos"
    Particionar,          // "&Particionar Arquivo"
    Pesquisa,             // "&Pesquisa" / sbPesquisa (hidden)
    Ajuda,                // "&Ajuda do LOBRIX" / spHelp
    InformacoesUteis,     // "&Informações Úteis"
    ComoFazer,            // "&Como Fazer Para ..."
    VisualizarCartela,    // "&Layout Arquivo ZUVO" > "&Visualizar Cartela"
    EmitirCartela,        // "&Layout Arquivo ZUVO" > "&Emitir Cartela"
    Sobre,                // "&Sobre o LOBRIX"
};

// Whether the main window has the command's work (a handler, or its own).
// False without a main window.
bool HasLobrixCommand(LobrixCommand command);
// Runs the command as its menu item does; nothing without a main window.
void RunLobrixCommand(LobrixCommand command);
// The transmission, started by the main window once it has the focus again:
// a wizard asks for it as it closes, handing over the file it wrote.
void RunTransmissionWhenBack();
// The main window, as the parent of the windows its commands open; null
// without one.
QWidget* LobrixMainWindow();
