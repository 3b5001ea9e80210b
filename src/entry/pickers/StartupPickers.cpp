/*
 * Builds the six start-up pickers, each only while its global pointer is still null, so a second
 * call creates nothing new and keeps the pickers already built. Freeing deletes each one and sets
 * its pointer back to null, so the pickers can be created again afterwards.
 */
#include "entry/pickers/StartupPickers.h"

#include "entry/pickers/ufmTb8Afast.h"
#include "entry/pickers/ufmTb8CBO.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "entry/pickers/ufmTb8Raca.h"
#include "entry/pickers/ufmTb8cnae.h"
#include "entry/pickers/ufmtb8Deficiente.h"

void CreateStartupPickers() {
    if (!fmTb8Cnae) fmTb8Cnae = new TfmTb8Cnae();
    if (!frmT8Munic) frmT8Munic = new TfrmT8Munic();
    if (!fmTb8CBO) fmTb8CBO = new TfmTb8CBO();
    if (!fmTb8Raca) fmTb8Raca = new TfmTb8Raca();
    if (!fmTb8Afast) fmTb8Afast = new TfmTb8Afast();
    if (!fmTb8Deficiente) fmTb8Deficiente = new TfmTb8Deficiente();
}

// Deleting a null pointer does nothing, so freeing without having created, or freeing twice,
// deletes nothing twice.
void FreeStartupPickers() {
    delete fmTb8Cnae;
    fmTb8Cnae = nullptr;
    delete frmT8Munic;
    frmT8Munic = nullptr;
    delete fmTb8CBO;
    fmTb8CBO = nullptr;
    delete fmTb8Raca;
    fmTb8Raca = nullptr;
    delete fmTb8Afast;
    fmTb8Afast = nullptr;
    delete fmTb8Deficiente;
    fmTb8Deficiente = nullptr;
}
