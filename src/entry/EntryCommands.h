#pragma once

class TfmLOBRIX;

// The main window's data-entry commands: "&Nova...", "&Abrir...",
// "&Excluir..." and "&Dados Responsável ...", handed to the window as its
// handlers. The forms they open are the ones made at start-up.
void RegisterEntryCommands(TfmLOBRIX& window);
