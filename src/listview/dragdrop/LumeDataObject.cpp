/*
 * Implements the drag data object, its format enumerator and the drop source's answers. GetData,
 * QueryGetData and EnumFormatEtc first go to the owning control's events. GetData and QueryGetData
 * fall back to the object's own list of formats and media, built by SetData, only when the owner
 * leaves the request unhandled. EnumFormatEtc copies that list, appends the owner's custom formats
 * and gives the copy to an enumerator with its own cursor, so later SetData calls do not change a
 * running enumeration.
 */
#include "listview/dragdrop/LumeDataObject.h"

#include "listview/dragdrop/LumeDragManagers.h"
#include "listview/dragdrop/LumeDragOwner.h"
#include "listview/paint/LumeGlyphs.h"

namespace lume {

TLumeFormatEtc HeaderFormatEtc() { return {QString::fromLatin1(kHeaderMimeType)}; }

uint32_t TLumeEnumFormatEtcManager::Next(int count, std::vector<TLumeFormatEtc>& out, int* fetched) {
    int copied = 0;
    out.clear();
    while (copied < count && InternalIndex < int(Formats.size())) {
        out.push_back(Formats[size_t(InternalIndex++)]);
        ++copied;
    }
    if (fetched) *fetched = copied;
    // With 3 formats and the cursor at 2, Next(2) copies only one format and answers S_FALSE_,
    // with fetched set to 1.
    return copied == count ? S_OK_ : S_FALSE_;
}

uint32_t TLumeEnumFormatEtcManager::Skip(int count) {
    // A skip that would reach or pass the end is refused and leaves the cursor unchanged. With 3
    // formats at 0, Skip(3) fails and Skip(2) succeeds.
    if (InternalIndex + count >= int(Formats.size())) return S_FALSE_;
    InternalIndex += count;
    return S_OK_;
}

uint32_t TLumeDataObjectManager::GetData(const TLumeFormatEtc& format, TLumeStgMedium& medium) {
    if (Owner) {
        bool handled = false;
        // The medium is emptied before the owner sees it, so an owner that handles the call starts
        // from a blank medium.
        medium = {};
        Owner->DoOLEGetData(format, medium, handled);
        if (handled) return S_OK_;
    }
    if (Data.empty()) return E_UNEXPECTED_;
    const uint32_t query = QueryGetData(format);
    if (query != S_OK_) return query;
    for (const Info& info : Data)
        if (info.FormatEtc == format && info.OwnedData) {
            medium = info.Medium;
            return S_OK_;
        }
    return E_UNEXPECTED_;
}

uint32_t TLumeDataObjectManager::QueryGetData(const TLumeFormatEtc& format) {
    if (Owner) {
        bool available = false, handled = false;
        Owner->DoOLEQueryData(format, available, handled);
        if (handled) return available ? S_OK_ : DV_E_FORMATETC_;
    }
    if (Data.empty()) return E_UNEXPECTED_;
    for (const Info& info : Data)
        if (info.FormatEtc == format) return S_OK_;
    return DV_E_FORMATETC_;
}

uint32_t TLumeDataObjectManager::SetData(const TLumeFormatEtc& format, const TLumeStgMedium& medium) {
    for (Info& info : Data)
        if (info.FormatEtc == format) {
            info.Medium = medium;
            info.OwnedData = true;
            return S_OK_;
        }
    Data.push_back({format, medium, true});
    return S_OK_;
}

std::unique_ptr<TLumeEnumFormatEtcManager> TLumeDataObjectManager::EnumFormatEtc() {
    // An object with no stored formats gives no enumerator, and then the owner is not asked for
    // custom formats either.
    if (Data.empty()) return nullptr;
    std::vector<TLumeFormatEtc> formats;
    for (const Info& info : Data) formats.push_back(info.FormatEtc);
    if (Owner) Owner->DoOLEGetCustomFormats(formats);
    return std::make_unique<TLumeEnumFormatEtcManager>(std::move(formats));
}

uint32_t QueryContinueDrag(ILumeDragOwner* lv, bool escapePressed, uint32_t keys) {
    const TLumeKeyStates ks = KeyStatesToLumeKeyStates(keys);
    // By default, releasing the button drops, Escape with the button held quits, and anything else
    // continues. The owner may then change the result.
    TLumeQueryDragResult q = !ks.Has(TLumeKeyState::eksButton) ? TLumeQueryDragResult::eqdrDrop
                             : escapePressed                   ? TLumeQueryDragResult::eqdrQuit
                                                               : TLumeQueryDragResult::eqdrContinue;
    if (lv) lv->DoOLEQueryContineDrag(escapePressed, ks, q);
    switch (q) {
    case TLumeQueryDragResult::eqdrContinue: return S_OK_;
    case TLumeQueryDragResult::eqdrQuit: return DRAGDROP_S_CANCEL_;
    case TLumeQueryDragResult::eqdrDrop: return DRAGDROP_S_DROP_;
    }
    return E_UNEXPECTED_;
}

uint32_t GiveFeedback(ILumeDragOwner* lv, TLumeDropEffects effect) {
    bool useDefault = true;
    if (lv) lv->DoOLEGiveFeedback(effect, useDefault);
    return useDefault ? DRAGDROP_S_USEDEFAULTCURSORS_ : S_OK_;
}

}  // namespace lume
