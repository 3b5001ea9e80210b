// The bases every settings object, manager and collection object derives from.
#pragma once

namespace lume {

class TCustomLumeListview;
class ILumeOwner;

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

}  // namespace lume
