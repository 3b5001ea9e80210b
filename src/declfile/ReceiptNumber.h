#pragma once
#include <QString>

// What the amendment asks for under "Retifica o CREA": the CREA is the number
// of the receipt of the declaration it corrects, the one the transmission list
// heads "Nº CREA". The windows that ask for it give this as their hint; the
// amendment's help page says it in the same words.
inline const QString kCreaIsTheReceiptNumber = QStringLiteral(
    "O CREA é o número do recibo de entrega da declaração que esta retificação corrige: os 12 dígitos que a "
    "janela Transmitir Declaração mostra na coluna Nº CREA.");

// The help topic of the field: the amendment's page, where the CREA is told.
inline constexpr int kCreaHelpContext = 210;
