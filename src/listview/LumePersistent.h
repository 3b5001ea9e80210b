// The bases every settings object, manager and collection object derives from.
#pragma once

namespace lume {

class TCustomLumeListview;
class ILumeOwner;

// The control as the interface I that one of its folders sees; the control
// defines it for each such interface.
template <class I>
I* LumeOwnerAs(TCustomLumeListview* control);

class TLumePersistent {
public:
    virtual ~TLumePersistent() = default;
};

// An object that belongs to one control (OwnerListview, fixed at
// construction). It asks the control for what it needs through Owner(), the
// interface of LumeOwner.h, so that its code needs no more of the control
// than that.
class TLumeOwnedPersistent : public TLumePersistent {
public:
    explicit TLumeOwnedPersistent(TCustomLumeListview* owner);
    TCustomLumeListview* OwnerListview;
    // The control as its parts see it (null without one).
    ILumeOwner* Owner() const { return owner_; }

private:
    ILumeOwner* owner_;
};

// An object of one folder: it asks the control, through Owner(), only what
// that folder's interface I offers.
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
