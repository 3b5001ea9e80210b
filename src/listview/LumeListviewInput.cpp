// Mouse, keyboard, wheel, focus and scroll-bar input of the control.
// Every entry point holds the freeing of what its handlers free, whichever
// host calls it: the input goes on with the objects it found.
#include "listview/LumeListview.h"

#include "listview/paint/LumeGlyphs.h"
#include "listview/paint/LumeText.h"

namespace lume {

namespace {

// WMKeyDown and HandleKeyDown compare the received key against these codes. The letter shortcuts
// in HandleKeyDown compare with character literals instead.
enum : uint16_t {
    VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
    VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_F2 = 0x71, VK_SPACE = 0x20
};

// Returns true only for an item whose paint settings show a box or radio check; a null item gives
// false. Paint() is reached through const_cast because it is not callable on a const item.
bool ShowsCheckBox(const TLumeItem* item) {
    if (!item) return false;
    const TLumeCheckType type = const_cast<TLumeItem*>(item)->Paint().CheckType;
    return type == TLumeCheckType::ectBox || type == TLumeCheckType::ectRadio;
}

}  // namespace

// While any rectangle, item or header drag runs, messages stay with the body unless forceTest is
// set. Otherwise a point inside the header rect in header view goes to the header. So does any
// point while the header holds capture or is mid-click, so a press begun on the header ends there
// even if released over the items.
bool TCustomLumeListview::IsHeaderMouseMsg(LumePoint windowPoint, bool forceTest) {
    if (!forceTest && (DragRectManager->Dragging || DragManager->Dragging || Header->DragManager->Dragging))
        return false;
    if (IsHeaderView() && Header->HeaderRect().Contains(windowPoint)) return true;
    return (States & ebcsHeaderCapture) || Header->Has(ehfClicking);
}

void TCustomLumeListview::WMLButtonDown(uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    // The button-down bit is set before routing, whichever part takes the press. MouseUp ignores a
    // release that has none of these bits.
    States |= ebcsLButtonDown;
    if (IsHeaderMouseMsg(windowPoint, false)) {
        Header->WMLButtonDown(keys, windowPoint);
        return;
    }
    MouseDown(TLumeMouseButton::embLeft, keys, windowPoint);
}

void TCustomLumeListview::WMRButtonDown(uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    States |= ebcsRButtonDown;
    if (IsHeaderMouseMsg(windowPoint, false)) {
        Header->WMRButtonDown(keys, windowPoint);
        return;
    }
    MouseDown(TLumeMouseButton::embRight, keys, windowPoint);
}

namespace {

// A release ends its press on every way out: should a handler throw, no
// button stays down and the header keeps no capture that would take the
// clicks that follow.
struct EndOfPress {
    // The control whose press is being ended. The guard lives for one release call only.
    TCustomLumeListview& lv;
    // Set only on the body path. A release routed to the header clears the states but leaves
    // capture as it is.
    bool releaseCapture = false;
    // Capture is released before ClearStates, and only while the control still has a window.
    ~EndOfPress() {
        if (releaseCapture && lv.HasWindow()) lv.Host()->ReleaseCapture();
        lv.ClearStates();
    }
};

}  // namespace

void TCustomLumeListview::WMLButtonUp(uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    EndOfPress end{*this};
    if (IsHeaderMouseMsg(windowPoint, false)) {
        Header->WMLButtonUp(keys, windowPoint);
        // After the header takes the release, the same point is passed to it as a move, so the
        // header updates to where the button came up.
        Header->WMMouseMove(keys, windowPoint);
    } else {
        end.releaseCapture = true;
        MouseUp(TLumeMouseButton::embLeft, keys, windowPoint);
    }
}

void TCustomLumeListview::WMRButtonUp(uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    EndOfPress end{*this};
    if (IsHeaderMouseMsg(windowPoint, false)) {
        Header->WMRButtonUp(keys, windowPoint);
    } else {
        end.releaseCapture = true;
        MouseUp(TLumeMouseButton::embRight, keys, windowPoint);
    }
}

void TCustomLumeListview::MouseDown(TLumeMouseButton button, uint32_t keys, LumePoint windowPoint) {
    const TLumeKeyStates keyStates = KeyStatesToLumeKeyStates(keys);
    const bool ctrl = keyStates.Has(TLumeKeyState::eksControl);
    const bool shift = keyStates.Has(TLumeKeyState::eksShift);
    // Every hit test below uses the view point p, while InitiateDragOrRect gets the window point.
    // Presses on an expand button or a check box return early, so only presses on items or empty
    // space reach selection or drag.
    const LumePoint p = Scrollbars->MapWindowToView(windowPoint);
    TLumeSelectionManager& sel = *Selection();
    TLumeGroupHitTestInfos gh;
    TLumeGroup* group = GroupHitTest(p, gh);
    TLumeItem* item = nullptr;
    if (group) {
        // Only the left button toggles. Handlers can refuse through allow or free the group, which
        // Destroying catches after they return. ebcsGroupExpandPending makes the matching MouseUp
        // return at once, so the press is not also treated as a click.
        if (gh.Has(TLumeGroupHitTestInfo::egtOnExpandButton)) {
            if (button != TLumeMouseButton::embLeft) return;
            bool allow = true;
            if (group->Expanded())
                DoGroupCollapsing(group, allow);
            else
                DoGroupExpanding(group, allow);
            if (!allow || group->Destroying()) return;
            BeginUpdate(true);
            try {
                States |= ebcsGroupExpandPending;
                group->SetExpanded(!group->Expanded());
                if (group->Expanded())
                    DoGroupExpand(group);
                else
                    DoGroupCollapse(group);
            } catch (...) {
                EndUpdate(true);
                throw;
            }
            EndUpdate(true);
            return;
        }
        // The check box is not toggled on the press. The group is recorded as pending, and MouseUp
        // toggles a check box only if the release also lands on one.
        if (gh.Has(TLumeGroupHitTestInfo::egtOnCheckbox)) {
            if (button != TLumeMouseButton::embLeft) return;
            States |= ebcsCheckPending;
            HotTrack->SetCheckHotObject(nullptr);
            CheckManager->SetPendingObject(group);
            return;
        }
        // Items are hit-tested only inside an expanded group. A press in a collapsed group goes on
        // to the rectangle check with no item.
        if (group->Expanded()) {
            TLumeItemHitTestInfos ih;
            item = ItemHitTest(p, group, ih);
            if (item) {
                if (ih.Has(TLumeItemHitTestInfo::ehtOnCheck)) {
                    if (button != TLumeMouseButton::embLeft) return;
                    States |= ebcsCheckPending;
                    HotTrack->SetCheckHotObject(nullptr);
                    CheckManager->SetPendingObject(item);
                    return;
                }
                // With selection off, the press at most moves the focus rect; no drag or rectangle
                // starts.
                if (!sel.Enabled()) {
                    if (sel.UseFocusRect) sel.SetFocusedItem(item);
                    return;
                }
                if (item->SelectionHitPt(p, false)) {
                    if (!sel.MouseButton.Has(button)) return;
                    // This is worked out before focus moves. A second press on the focused,
                    // selected item's edit area schedules an edit, while the first press on that
                    // item only focuses it.
                    const bool editAfter = item == sel.FocusedItem() && item->EditAreaHitPt(p) && item->Selected();
                    TLumeItem* before = sel.FocusedItem();
                    // Ctrl leaves focus where it was. A press on an unselected item with no
                    // modifier clears the rest. A Shift press selects from the anchor to the item
                    // and leaves the anchor in place.
                    if (sel.MultiSelect()) {
                        if (item != sel.FocusedItem() && !ctrl) sel.SetFocusedItem(item);
                        if (FocusTakenFrom(item, before)) return;
                        if (!item->Selected() && !ctrl && !shift) sel.ClearAll();
                        if (!shift) sel.SetAnchorItem(item);
                        if (shift) sel.SelectRange(sel.AnchorItem(), item, true, sel.RectSelect);
                    } else {
                        // In single selection, focus and anchor move to the item and everything is
                        // cleared; the item is then selected below.
                        if (item != sel.FocusedItem()) sel.SetFocusedItem(item);
                        if (FocusTakenFrom(item, before)) return;
                        sel.SetAnchorItem(item);
                        sel.ClearAll();
                    }
                    // A handler of these changes may have listed the items again:
                    // the item pressed is gone, and the press with it.
                    if (item->Destroying()) return;
                    // A Ctrl press selects nothing here, because MouseUp toggles the item instead.
                    if (!ctrl) item->SetSelected(true);
                    if (item->Destroying()) return;
                    // With item dragging on, the drag only becomes pending. WMMouseMove starts it
                    // once the host reports enough movement.
                    if (DragManager->Enabled) {
                        DragManager->DragItem = item;
                        States |= ebcsDragPending;
                    } else if (sel.MouseButtonSelRect().Has(button)) {
                        InitiateDragOrRect(item, windowPoint, keyStates);
                    }
                    if (editAfter) ScheduleEdit(p);
                    return;
                }
            }
        }
    }
    // Reached on empty space, in a collapsed group, or on an item outside its selection area. In
    // that last case item is that item rather than null.
    if (sel.MouseButtonSelRect().Has(button)) InitiateDragOrRect(item, windowPoint, keyStates);
}

// Returns true when the target is being destroyed, can no longer be reached through the groups, or
// focus now rests on a third item. Example: before is A and target is B. A handler that moved
// focus to C gives true; focus left on A or reaching B gives false.
bool TCustomLumeListview::FocusTakenFrom(TLumeItem* target, TLumeItem* before) const {
    TLumeItem* now = Selection()->FocusedItem();
    return target->Destroying() || !TLumeGroups::Reachable(target) || (now && now != target && now != before);
}

void TCustomLumeListview::InitiateDragOrRect(TLumeItem* item, LumePoint windowPoint, TLumeKeyStates keys) {
    // Capture is taken first, so moves and the release outside the window still arrive. EndDrags
    // or EndOfPress give it back.
    if (HasWindow()) host_->SetCapture();
    // The button is read from the key states of the press: right wins over middle, and middle over
    // left.
    const TLumeMouseButton button = keys.Has(TLumeKeyState::eksRButton)   ? TLumeMouseButton::embRight
                                    : keys.Has(TLumeKeyState::eksMButton) ? TLumeMouseButton::embMiddle
                                                                          : TLumeMouseButton::embLeft;
    const bool rectOk = DragRectManager->DragStartCheck(windowPoint, button);
    const bool dragOk = DragManager->DragStartCheck(item);
    // Both checks run, but an accepted item drag wins and drops the rectangle's start. If neither
    // check passes, no pending state is set.
    if (DragManager->DragItem && dragOk) {
        States |= ebcsDragPending;
        DragRectManager->ClearStart();
    } else if (rectOk) {
        States |= ebcsDragSelectPending;
        DragManager->ClearDragItem();
    }
}

void TCustomLumeListview::MouseUp(TLumeMouseButton button, uint32_t keys, LumePoint windowPoint) {
    // A release with no recorded press, or the release of an expand-button press, does nothing
    // here. The caller's EndOfPress still clears the states.
    if (!(States & (ebcsLButtonDown | ebcsRButtonDown | ebcsMButtonDown)) || (States & ebcsGroupExpandPending)) return;
    const TLumeKeyStates keyStates = KeyStatesToLumeKeyStates(keys);
    const bool ctrl = keyStates.Has(TLumeKeyState::eksControl);
    const bool shift = keyStates.Has(TLumeKeyState::eksShift);
    const LumePoint p = Scrollbars->MapWindowToView(windowPoint);
    TLumeSelectionManager& sel = *Selection();
    // Ends a check-box press. The group or item under the release point is toggled only if the
    // release lands on a check box and the pending object is of that kind. The pending marks are
    // cleared either way, and no click or drag handling follows.
    if (States & ebcsCheckPending) {
        TLumeGroupHitTestInfos gh;
        TLumeGroup* group = GroupHitTest(p, gh);
        TLumeCollectionItem* pending = CheckManager->PendingObject();
        if (dynamic_cast<TLumeGroup*>(pending)) {
            if (group && gh.Has(TLumeGroupHitTestInfo::egtOnCheckbox)) group->SetChecked(!group->Checked());
        } else if (pending) {
            TLumeItemHitTestInfos ih;
            TLumeItem* item = ItemHitTest(p, group, ih);
            if (item && ih.Has(TLumeItemHitTestInfo::ehtOnCheck)) item->SetChecked(!item->Checked());
        }
        if (pending) {
            pending->SetCheckHot(false);
            pending->SetCheckPending(false);
        }
        CheckManager->SetPendingObject(nullptr);
        return;
    }
    // Clicks are reported only when no drag or rectangle selection took place. clear stays true on
    // empty space, on a group, or on an item outside its selection area, and the whole selection
    // is then cleared.
    if (!(States & (ebcsDragSelecting | ebcsDragging))) {
        TLumeItemHitTestInfos ih;
        TLumeItem* item = ItemHitTest(p, nullptr, ih);
        bool clear = true;
        if (item) {
            DoItemClick(item, keyStates, ih);
            // A handler that listed the items again leaves the new list's
            // selection as it made it.
            if (item->Destroying()) {
                clear = false;
            } else if (item->SelectionHitPt(p, false)) {
                clear = false;
                // A plain left release on one of several selected items reduces the selection to
                // that item here rather than on the press, so pressing such an item can still drag
                // them all. A non-left release on a selected item keeps the selection. Ctrl
                // toggles the item and cancels a scheduled edit.
                if (sel.MultiSelect()) {
                    if (shift || ctrl || (item->Selected() && button != TLumeMouseButton::embLeft)) {
                        if (ctrl) {
                            CancelScheduledEdit();
                            item->SetSelected(!item->Selected());
                            item->SetFocused(true);
                        }
                    } else {
                        sel.ClearAllExcept(item);
                    }
                }
            }
        } else {
            TLumeGroupHitTestInfos gh;
            if (TLumeGroup* group = GroupHitTest(p, gh)) DoGroupClick(group, keyStates, gh);
        }
        if (clear) sel.ClearAll();
    }
    // While an ebcsVCLDrag drag is under way, a release outside rectangle selection does not end
    // it here.
    if ((States & ebcsDragging) && (States & ebcsVCLDrag) && !(States & ebcsDragSelecting)) return;
    EndDrags(windowPoint, keyStates);
}

// Each drag ends only if its bit is set, and the bit is cleared before its DragEnd call. States
// and capture are cleared after both.
void TCustomLumeListview::EndDrags(LumePoint windowPoint, TLumeKeyStates keys) {
    if (States & ebcsDragging) {
        States &= ~ebcsDragging;
        DragManager->DragEnd(windowPoint, keys);
    }
    if (States & ebcsDragSelecting) {
        States &= ~ebcsDragSelecting;
        DragRectManager->DragEnd(windowPoint, keys);
    }
    ClearStates();
    if (HasWindow()) host_->ReleaseCapture();
}

void TCustomLumeListview::WMMouseMove(uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    if (IsHeaderMouseMsg(windowPoint, false)) {
        // A move over the header clears the body's hot object, so no item stays lit while the
        // header tracks.
        HotTrack->SetHotObject({}, nullptr);
        Header->WMMouseMove(keys, windowPoint);
        return;
    }
    if (HasWindow()) host_->SetCursor(LumeCursor::Default);
    const TLumeKeyStates keyStates = KeyStatesToLumeKeyStates(keys);
    const LumePoint p = Scrollbars->MapWindowToView(windowPoint);
    // During a drag or a pending one, moves go only to the drag, and the hot tracking below is
    // skipped.
    if (States & (ebcsDragPending | ebcsDragging | ebcsDragSelectPending | ebcsDragSelecting)) {
        if (States & ebcsDragSelecting) {
            DragRectManager->DragMove(windowPoint, keyStates);
        } else if (States & ebcsDragging) {
            DragManager->DragMove(windowPoint, keyStates);
        } else if (HasWindow() && host_->DragDetect(windowPoint)) {
            // A pending drag reaches here only after the host's DragDetect reports enough movement
            // from the press.
            if (States & ebcsDragSelectPending) {
                States |= ebcsDragSelecting;
                States &= ~ebcsDragSelectPending;
                // Without Ctrl or Shift, a rectangle replaces the selection; with either, it adds
                // to it.
                if (!keyStates.Has(TLumeKeyState::eksControl) && !keyStates.Has(TLumeKeyState::eksShift))
                    Selection()->ClearAll();
                CancelScheduledEdit();
                DragRectManager->DragStart(windowPoint, keyStates);
            } else if (States & ebcsDragPending) {
                // The item looked up is the one under the current point, not necessarily the one
                // that was pressed.
                if (TLumeItem* item = Groups->ItemAt(p)) {
                    if (keyStates.Has(TLumeKeyState::eksControl)) {
                        item->SetSelected(true);
                        item->SetFocused(true);
                    }
                    States |= ebcsDragging;
                    States &= ~ebcsDragPending;
                    CancelScheduledEdit();
                    // The button bits are saved before BeginDrag, so the release sent afterwards
                    // matches the button held when the drag began.
                    const uint16_t down = States;
                    try {
                        DragManager->BeginDrag(windowPoint, keyStates);
                    } catch (...) {
                        if (down & ebcsLButtonDown) WMLButtonUp(keys, windowPoint);
                        throw;
                    }
                    // Unless the drag continues as an ebcsVCLDrag, the press is finished here with
                    // a release of the button that was down.
                    if (!(States & ebcsVCLDrag)) {
                        if (down & ebcsLButtonDown)
                            WMLButtonUp(keys, windowPoint);
                        else
                            WMRButtonUp(keys, windowPoint);
                    }
                } else {
                    // With no item under the pointer, the item drag turns into a pending rectangle
                    // when that is enabled, and the selection is cleared.
                    Selection()->ClearAll();
                    States &= ~ebcsDragPending;
                    if (DragRectManager->Enabled) States |= ebcsDragSelectPending;
                }
            }
        }
        return;
    }
    TLumeCollectionItem* hot = nullptr;
    TLumeCollectionItem* check = nullptr;
    // Group parts are tried first. The check box sets the check object, and any other hit part
    // makes the group hot. Items are tried only if the group gave neither.
    if (TLumeGroup* group = Groups->GroupAt(p)) {
        TLumeGroupHitTestInfos gh;
        if (group->HitTestAt(p, gh)) {
            if (gh.Has(TLumeGroupHitTestInfo::egtOnCheckbox))
                check = group;
            else if (!gh.IsEmpty())
                hot = group;
        }
    }
    if (!hot && !check) {
        if (TLumeItem* item = Groups->ItemAt(p)) {
            TLumeItemHitTestInfos ih;
            if (item->HitTestAt(p, ih)) {
                if (ih.Has(TLumeItemHitTestInfo::ehtOnCheck))
                    check = item;
                else
                    hot = item;
            }
        }
    }
    // While a check press is pending, only the pending object's check-hot flag changes, and no
    // other check box lights up.
    if (States & ebcsCheckPending) {
        if (TLumeCollectionItem* pending = CheckManager->PendingObject()) pending->SetCheckHot(check != pending);
        check = nullptr;
    }
    // There is no hot object during a check press, without focus, or outside the client rect.
    // WMKillFocus clears it for the same reason.
    if ((States & ebcsCheckPending) || !Focused() || !ClientRect().Contains(windowPoint)) hot = nullptr;
    HotTrack->SetHotObject(windowPoint, hot);
    HotTrack->SetCheckHotObject(check);
}

void TCustomLumeListview::WMMouseLeave() {
    TLumeFreeingHold hold(this);
    HotTrack->SetHotObject({}, nullptr);
    HotTrack->SetCheckHotObject(nullptr);
    // A move at (-1, -1), outside any column, makes the header drop its hot column.
    if (Header->HotTrackColumn) Header->WMMouseMove(0, {-1, -1});
}

void TCustomLumeListview::WMButtonDblClk(TLumeMouseButton button, uint32_t keys, LumePoint windowPoint) {
    TLumeFreeingHold hold(this);
    HandleDblClick(button, keys, windowPoint);
}

void TCustomLumeListview::HandleDblClick(TLumeMouseButton button, uint32_t keys, LumePoint windowPoint) {
    // DoDblClick runs first for every double click. Then exactly one of item, group or header gets
    // it, in that order; the header only when the point lies within its height.
    const LumePoint p = Scrollbars->MapWindowToView(windowPoint);
    const TShiftState shift = KeysToShiftState(keys);
    DoDblClick(button, windowPoint, shift);
    if (TLumeItem* item = Groups->ItemAt(p)) {
        TLumeHitInfoItem info;
        info.Group = item->OwnerGroup();
        info.Item = item;
        // The column is found from the x position alone, at the header's top row.
        if (IsHeaderView()) info.Column = Header->Columns->ColumnAt({p.X, 0});
        item->HitTestAt(p, info.HitInfo);
        DoItemDblClick(button, windowPoint, info);
    } else if (TLumeGroup* group = Groups->GroupAt(p)) {
        TLumeHitInfoGroup info;
        info.Group = group;
        group->HitTestAt(p, info.HitInfo);
        DoGroupDblClick(button, windowPoint, info);
    } else if (IsHeaderView() && Header->Visible() && windowPoint.Y < Header->Height()) {
        Header->WMLButtonDblClk(keys, windowPoint);
    }
}

// Returns true when a handler handled the event or a menu was shown; false lets the host do its
// default. Handlers get client coordinates, while the menu pops up at the screen point.
bool TCustomLumeListview::WMContextMenu(LumePoint screenPoint) {
    TLumeFreeingHold hold(this);
    if (!HasWindow()) return false;
    const LumePoint w = host_->ScreenToClient(screenPoint);
    if (IsHeaderMouseMsg(w, false)) return Header->WMContextMenu(screenPoint);
    QObject* menu = nullptr;
    bool handled = false;
    const LumePoint p = Scrollbars->MapWindowToView(w);
    if (TLumeGroup* group = Groups->GroupAt(p)) {
        TLumeItem* item = group->ItemAt(p);
        TLumeItemHitTestInfos ih;
        if (item && item->HitTestAt(p, ih)) DoItemContextMenu({group, item, nullptr, ih}, w, menu, handled);
        // The group handler runs when no item was hit, or when the item handler neither supplied a
        // menu nor handled the event.
        if (!menu && !handled) {
            TLumeHitInfoGroup info{group, {}};
            group->HitTestAt(p, info.HitInfo);
            DoGroupContextMenu(info, w, menu, handled);
        }
    }
    if (handled) return true;
    if (!menu) return false;
    host_->PopupMenu(menu, screenPoint);
    return true;
}

void TCustomLumeListview::WMChar(const QString& text) {
    TLumeFreeingHold hold(this);
    // The flag set by a ticking Space in WMKeyDown swallows the one character that follows. It is
    // reset on every character, so it never outlives that one.
    const bool ticked = spaceTicked_;
    spaceTicked_ = false;
    if (ticked && text == QStringLiteral(" ")) return;
    IncrementalSearch->HandleKeyPress(text);
}

void TCustomLumeListview::EditPendingItem() {
    TLumeFreeingHold hold(this);
    TLumeItem* item = EditManager->PendingEditItem;
    // The pending edit is cleared before any work, so a reentrant call finds none and the item is
    // not edited twice.
    EditManager->PendingEditItem = nullptr;
    if (!item) return;
    item->SetFocused(true);
    item->MakeVisible(emvAuto);
    EditManager->BeginEdit(item);
}

void TCustomLumeListview::WMKeyDown(uint16_t key, TShiftState shift) {
    TLumeFreeingHold hold(this);
    // During rectangle selection the key goes to the rectangle manager first, then on through the
    // usual handling.
    if (States & ebcsDragSelecting) DragRectManager->HandleKeyDown(key);
    // With check boxes shown, Space ticks the focused item as a check list's
    // does, instead of starting a search that would move the selection.
    spaceTicked_ = key == VK_SPACE && !shift.Has(TShiftStateBit::ssCtrl) && !shift.Has(TShiftStateBit::ssAlt) &&
                   ShowsCheckBox(Selection()->FocusedItem());
    if (!spaceTicked_) IncrementalSearch->HandleKeyDown(key, shift);
    // A false doDefault from the handler skips HandleKeyDown entirely.
    uint16_t code = key;
    TShiftState changed = shift;
    bool doDefault = true;
    DoKeyAction(code, changed, doDefault);
    // The handler may change the key; its change of the shift state does not count.
    if (doDefault) HandleKeyDown(code, shift);
}

void TCustomLumeListview::HandleKeyDown(uint16_t key, TShiftState shift) {
    TLumeSelectionManager& sel = *Selection();
    // nav is true when keys move focus, which happens when selection is enabled or a focus rect is
    // used. Otherwise arrows change the scroll offset by one and page keys by the client height.
    const bool nav = sel.Enabled() || sel.UseFocusRect;
    const bool ctrl = shift.Has(TShiftStateBit::ssCtrl);
    // The keys reach only items laid out: none in a collapsed group.
    auto move = [&](TLumeAdjacentDirection direction) {
        // With no focused item, the first navigation key only focuses the first laid-out item and
        // does not move further.
        if (!sel.FocusedItem()) {
            sel.SetFocusedItem(Groups->FirstLaidOutItem());
            return;
        }
        MoveFocus(shift, Groups->AdjacentItem(sel.FocusedItem(), direction));
    };
    auto jump = [&](TLumeItem* target) {
        if (!sel.FocusedItem()) {
            sel.SetFocusedItem(Groups->FirstLaidOutItem());
            return;
        }
        MoveFocus(shift, target);
    };
    TLumeScrollbarManager& sb = *Scrollbars;
    switch (key) {
    case VK_ESCAPE:
        // Escape clears the cut marks and repaints the whole view.
        ClearCutMarks();
        SafeInvalidateRect(nullptr, false);
        break;
    case VK_PRIOR:
        nav ? move(TLumeAdjacentDirection::eadPageUp) : sb.SetOffsetY(sb.OffsetY() - ClientHeight());
        break;
    case VK_NEXT:
        nav ? move(TLumeAdjacentDirection::eadPageDown) : sb.SetOffsetY(sb.OffsetY() + ClientHeight());
        break;
    case VK_END:
        if (nav) {
            jump(Groups->LastLaidOutItem());
        } else {
            sb.SetOffsetX(sb.MaxOffsetX());
            sb.SetOffsetY(sb.MaxOffsetY());
        }
        break;
    case VK_HOME:
        if (nav) {
            // From the top, so that the first group's band shows above its first item.
            if (Groups->FirstLaidOutItem()) {
                // The offsets are reset only when there is an item to jump to.
                sb.SetOffsetX(0);
                sb.SetOffsetY(0);
            }
            jump(Groups->FirstLaidOutItem());
        } else {
            sb.SetOffsetX(0);
            sb.SetOffsetY(0);
        }
        break;
    case VK_LEFT: nav ? move(TLumeAdjacentDirection::eadLeft) : sb.SetOffsetX(sb.OffsetX() - 1); break;
    case VK_UP: nav ? move(TLumeAdjacentDirection::eadUp) : sb.SetOffsetY(sb.OffsetY() - 1); break;
    case VK_RIGHT: nav ? move(TLumeAdjacentDirection::eadRight) : sb.SetOffsetX(sb.OffsetX() + 1); break;
    case VK_DOWN: nav ? move(TLumeAdjacentDirection::eadDown) : sb.SetOffsetY(sb.OffsetY() + 1); break;
    case VK_SPACE:
        if (TLumeItem* focused = sel.FocusedItem()) {
            // Ctrl+Space toggles the selection only when selection is enabled.
            if (ctrl) {
                // Selects or deselects the focused item without moving, and
                // the next Shift range starts there.
                if (!sel.Enabled()) break;
                const bool select = !focused->Selected();
                focused->SetSelected(select);
                // The anchor moves only if the item is selected afterwards, since a handler can
                // refuse the selection.
                if (select && focused->Selected()) sel.SetAnchorItem(focused);
            } else if (!shift.Has(TShiftStateBit::ssAlt) && ShowsCheckBox(focused)) {
                // Plain Space on an item with a box or radio toggles its check. WMKeyDown has
                // already kept the search from seeing this Space.
                focused->SetChecked(!focused->Checked());
            }
        }
        break;
    case 'A':
        // Ctrl+A selects all. The letter keys do nothing without Ctrl.
        if (ctrl) sel.SelectAll();
        break;
    case 'C':
        if (ctrl) {
            bool handled = false;
            DoClipboardCopy(handled);
        }
        break;
    case 'V':
        if (ctrl) {
            bool handled = false;
            DoClipboardPaste(handled);
            if (!handled) DoClipboardPaste(handled);
        }
        break;
    case 'X':
        if (ctrl) {
            bool markAsCut = true, handled = false;
            DoClipboardCut(markAsCut, handled);
            if (!handled) {
                markAsCut = true;
                DoClipboardCut(markAsCut, handled);
                if (handled && markAsCut) MarkSelectedCut();
            } else if (markAsCut) {
                MarkSelectedCut();
            }
        }
        break;
    case VK_F2:
        // F2 edits the focused item, if there is one.
        if (sel.FocusedItem()) BeginEdit(sel.FocusedItem());
        break;
    default: break;
    }
}

void TCustomLumeListview::MoveFocus(TShiftState shift, TLumeItem* target) {
    // A null target does nothing. UpdateCount is raised for the whole move and lowered in finish
    // on both the normal and the throwing path.
    if (!target) return;
    TLumeSelectionManager& sel = *Selection();
    ++UpdateCount;
    auto finish = [&] {
        // A handler that listed the items again meanwhile left its layout waiting.
        if (Groups->LayoutWaiting) {
            Groups->RebuildLayout(true);
            Scrollbars->ReCalculateScrollbars(true, true);
        }
        // After the changes, the focused item is scrolled into view, and the host is asked to
        // update its window once the count is lowered.
        if (TLumeItem* focused = sel.FocusedItem()) focused->MakeVisible(emvAuto);
        --UpdateCount;
        if (HasWindow()) host_->UpdateWindow();
    };
    try {
        if (target != sel.FocusedItem()) {
            if (!sel.Enabled() && sel.UseFocusRect) {
                sel.SetFocusedItem(target);
            } else if (shift.Has(TShiftStateBit::ssCtrl)) {
                // Ctrl moves only the focus and keeps the selection, so a later Ctrl+Space can
                // toggle the new item.
                sel.SetFocusedItem(target);
            } else if (shift.Has(TShiftStateBit::ssShift)) {
                // Shift selects from the anchor to the target. With no anchor, it clears all and
                // selects only the target, leaving the anchor unset.
                if (sel.AnchorItem())
                    sel.SelectRange(sel.AnchorItem(), target, true, sel.RectSelect);
                else
                    sel.ClearAll();
                TLumeItem* before = sel.FocusedItem();
                sel.SetFocusedItem(target);
                if (!FocusTakenFrom(target, before)) target->SetSelected(true);
            } else {
                // A plain move replaces the selection with the target, which also becomes the
                // anchor, unless a handler took the focus meanwhile.
                sel.ClearAll();
                TLumeItem* before = sel.FocusedItem();
                sel.SetFocusedItem(target);
                if (!FocusTakenFrom(target, before)) {
                    target->SetSelected(true);
                    sel.SetAnchorItem(target);
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

bool TCustomLumeListview::DoMouseWheel(TShiftState shift, int wheelDelta, LumePoint) {
    TLumeFreeingHold hold(this);
    // Shift swaps the default direction and Ctrl scrolls by pages, both only when
    // WheelMouseScrollModifierEnabled is set. The event is always reported as consumed.
    bool vertical = WheelMouseDefaultScroll == TLumeDefaultWheelScroll::edwsVert;
    if (WheelMouseScrollModifierEnabled && shift.Has(TShiftStateBit::ssShift)) vertical = !vertical;
    WheelScroll(vertical, WheelMouseScrollModifierEnabled && shift.Has(TShiftStateBit::ssCtrl), wheelDelta, wheelRest_);
    return true;
}

bool TCustomLumeListview::DoMouseHorzWheel(TShiftState shift, int wheelDelta, LumePoint) {
    TLumeFreeingHold hold(this);
    // The horizontal wheel keeps its own remainder, so leftovers never mix with the vertical
    // wheel's.
    WheelScroll(false, WheelMouseScrollModifierEnabled && shift.Has(TShiftStateBit::ssCtrl), wheelDelta,
                horzWheelRest_);
    return true;
}

// Example: CellHeight 20 and WheelScrollLines 3 give a notch of 60. A delta of 7 makes 420 units,
// a step of 3 and a rest of 60. The next delta of 7 makes 480 units, a step of 4 and a rest of 0.
// A positive delta scrolls by the negated step.
void TCustomLumeListview::WheelScroll(bool vertical, bool page, int wheelDelta, int64_t& rest) {
    // A notch of the wheel (a delta of 120) scrolls WheelScrollLines cells, or
    // a page with Ctrl; the smaller steps of a touchpad scroll their share,
    // and what a step leaves over is carried to the next in its direction.
    int64_t notch = int64_t(vertical ? Groups->CellHeight() : Groups->CellWidth()) * WheelScrollLines;
    // A Ctrl page is the client height less the header's runtime height, or the client width.
    if (page) notch = vertical ? ClientHeight() - Header->RuntimeHeight() : ClientWidth();
    // A change of direction drops the remainder, so it cannot cancel part of the first step the
    // other way.
    if ((wheelDelta < 0) != (rest < 0)) rest = 0;
    const int64_t units = notch * wheelDelta + rest;
    const int64_t step = units / 120;
    rest = units - step * 120;
    // The step is clamped to plus or minus kLumeMaxExtent before it is narrowed to int.
    const int pixels = int(std::clamp<int64_t>(-step, -kLumeMaxExtent, kLumeMaxExtent));
    if (vertical)
        Scrollbars->Scroll(0, pixels);
    else
        Scrollbars->Scroll(pixels, 0);
}

void TCustomLumeListview::WMSetFocus() { SafeInvalidateRect(nullptr, true); }

void TCustomLumeListview::WMKillFocus() {
    // Losing focus drops the hot object, matching WMMouseMove, which tracks nothing while the
    // control is unfocused.
    HotTrack->SetHotObject({}, nullptr);
    SafeInvalidateRect(nullptr, true);
}

void TCustomLumeListview::WMScroll(bool vertical, int code) {
    // ebcsScrolling stays set from the first scroll code until SB_ENDSCROLL arrives.
    if (code == SB_ENDSCROLL)
        States &= ~ebcsScrolling;
    else
        States |= ebcsScrolling;
    if (vertical)
        Scrollbars->WMVScroll(code);
    else
        Scrollbars->WMHScroll(code);
    SafeInvalidateRect(nullptr, false);
}

void TCustomLumeListview::WMSize(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    Header->WMSize();
    BackGround()->TrackResize(oldWidth, oldHeight, newWidth, newHeight);
    // Header and background see every size message. Layout and scroll bars are redone only when
    // the size actually changed.
    if (oldWidth == newWidth && oldHeight == newHeight) return;
    Groups->RebuildLayout(false);
    Scrollbars->ReCalculateScrollbars(true, false);
    SafeInvalidateRect(nullptr, false);
}

// The target is an item only when the point lies within its click-select bounds. Otherwise it is
// the group under the point, which can be null.
TCustomLumeListview::HintQuery TCustomLumeListview::QueryHint(LumePoint windowPoint, const QString& controlHint) {
    HintQuery q;
    const LumePoint p = Scrollbars->MapWindowToView(windowPoint);
    TLumeItem* item = Groups->ItemAt(p);
    TLumeItemHitTestInfos ih;
    TLumeGroup* group = nullptr;
    if (item && item->HitTestAt(p, ih) && ih.Has(TLumeItemHitTestInfo::ehtOnClickSelectBounds)) {
        q.Target = item;
    } else {
        item = nullptr;
        group = Groups->GroupAt(p);
        q.Target = group;
    }
    q.Text = controlHint;
    // The handler starts from a refusal and the control's hint text, so it must set allow to show
    // a hint. An empty text cancels the hint either way.
    bool allow = false;
    DoHintPopup(q.Target, HintType, windowPoint, q.Text, q.HideTimeout, q.ReShowTimeout, allow);
    if (q.Text.isEmpty()) allow = false;
    // For tooltips the handler's allow is overruled. A hint shows only for an unfocused item whose
    // caption, measured growing to the right, does not fit its text rect, and the hint shows that
    // caption.
    if (HintType == TLumeHintType::ehtToolTip) {
        allow = false;
        TLumeCanvas* canvas = MeasureCanvas();
        if (item && !item->Focused() && canvas && item->ItemView()) {
            TLumeRectArrayObject rects;
            item->ItemRectArray(Header->FirstColumn(), canvas, rects);
            item->ItemView()->PrepareTextFont(item, canvas, false);
            const QString caption = item->Caption();
            LumeRect measured = rects.TextRect;
            const int lines = item->ItemView()->PaintTextLines(item, Header->FirstColumn());
            DrawWideTextInRect(canvas, caption, measured, wtfCalcRect | wtfCalcGrowRight | wtfLeft | (lines == 1 ? wtfSingleLine : 0u),
                               lines);
            if (measured.Width() > rects.TextRect.Width() || measured.Height() > rects.TextRect.Height()) {
                allow = true;
                q.Text = caption;
            }
        }
    }
    q.Allow = allow;
    if (!allow) return q;
    // The rect the hint belongs to is the item's display rect, or the first group margin or band
    // holding the point, or else an empty rect. It is mapped back to window coordinates.
    LumeRect cursor;
    if (item) {
        cursor = item->DisplayRect;
    } else if (group) {
        for (const LumeRect& r : {group->RightMarginRect(), group->LeftMarginRect(), group->HeaderBand(), group->FooterBand()})
            if (r.Contains(p)) {
                cursor = r;
                break;
            }
    }
    q.CursorRect = Scrollbars->MapViewRectToWindow(cursor);
    return q;
}

}  // namespace lume
