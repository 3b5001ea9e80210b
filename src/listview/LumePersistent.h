// The bases every settings object, manager and collection object derives from.
#pragma once

namespace lume {

class TCustomLumeListview;

// The control as the interface I that one of its folders sees; the control
// defines it for each such interface.
template <class I>
I* LumeOwnerAs(TCustomLumeListview* control);

class TLumePersistent {
public:
    virtual ~TLumePersistent() = default;
};

// An object that belongs to one control (OwnerListview, fixed at
// construction).
class TLumeOwnedPersistent : public TLumePersistent {
public:
    explicit TLumeOwnedPersistent(TCustomLumeListview* owner) : OwnerListview(owner) {}
    TCustomLumeListview* OwnerListview;
};

// An object of one folder: it asks the control, through Owner(), only what
// that folder's interface I offers (ILumeModelOwner and its kin), so that its
// code needs no more of the control than that.
template <class I>
class TLumeOwnedPart : public TLumeOwnedPersistent {
public:
    explicit TLumeOwnedPart(TCustomLumeListview* owner)
        : TLumeOwnedPersistent(owner), part_(owner ? LumeOwnerAs<I>(owner) : nullptr) {}
    // The control as this folder sees it (null without one).
    I* Owner() const { return part_; }

private:
    I* part_;
};

}  // namespace lume
