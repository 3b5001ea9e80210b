#pragma once
#include "shell/LobrixCommand.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

class TfmLOBRIX : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmLOBRIX(QWidget* parent = nullptr);  // FormCreate
    ~TfmLOBRIX() override;

    // Set to 'N' at the first activation (the start-up tips). What the whole
    // program reads lives in ProgramState, shown here (the title).
    QChar FirstActivation = QLatin1Char('S');

    // Components.
    QFrame* Panel1 = nullptr;
    QLineEdit* edTrans = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* URLLabel = nullptr;

    // Enables or disables the declaration commands by whether BD8Emp holds
    // establishments of 2009 or 2010 (ProgramState's NoEstablishments).
    void ControlaBotoes();

    // Shows the hidden hand-over edTrans and gives it the focus: the
    // transmission starts when the focus comes back to this window.
    void TransmitWhenActive();

    // Hands a command its work; an empty handler disables the command again.
    void SetCommandHandler(LobrixCommand command, std::function<void()> handler);
    bool HasCommandHandler(LobrixCommand command) const;
    // Runs a command as its menu item does (with the refresh afterwards).
    void RunCommand(LobrixCommand command);
    QAction* CommandAction(LobrixCommand command) const;
    QToolButton* CommandButton(LobrixCommand command) const;  // null without a button

    // Runs once, on the first activation (the start-up tips window).
    std::function<void()> OnFirstActivation;

    // Opens a document or web address with the desktop's default handler.
    static bool ShellOpen(const QString& target);

    // The application-wide exception handler installed at creation.
    static void LOBRIXExcecaoGeral(const std::exception& error);

    // The texts of the import commands, given to the import wizard.
    static QString ImportAnteriorText();  // "Anterior - Ano 2008"
    static QString ImportAtualText();     // "Atual - Ano 2009"

    static QString WebAddress();

protected:
    void showEvent(QShowEvent* event) override;       // FormShow
    void changeEvent(QEvent* event) override;         // FormActivate
    void closeEvent(QCloseEvent* event) override;     // FormClose
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildBody();
    void applyImportCaptions();
    void updateCommandStates();
    void runBuiltIn(LobrixCommand command);

    struct CommandEntry {
        QAction* action = nullptr;
        QToolButton* button = nullptr;
        std::function<void()> handler;
        bool refresh = false;       // ControlaBotoes after the command
        bool declaration = false;   // needs an establishment
        bool builtIn = false;       // works without a handler
    };
    CommandEntry& entry(LobrixCommand command);
    const CommandEntry* findEntry(LobrixCommand command) const;
    QHash<int, CommandEntry> commands_;
    QAction* miImprimirDeclaracao_ = nullptr;
    bool hasEstablishments_ = false;
};

extern TfmLOBRIX* fmLOBRIX;
