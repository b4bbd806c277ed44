// Snapshots of the window tree for the displays, and the idle test.
#include "platform/pm/state.h"

namespace {

// Copies the window tree into records while the lock of Pm() is held, so that callers can lay out
// and draw afterwards without it. PmQueryWindows walks the z-order and passes each visible window,
// with its top-level window, to InfoOf. PmAllThreadsIdle takes the same lock for its answer.
PmWindowInfo InfoOf(PmWindow* w, PmWindow* dialog, int z) {
  PmWindowInfo info;
  info.hwnd = w->hwnd;
  info.parent = w->parent;
  info.owner = w->owner;
  info.thread = w->queue ? w->queue->thread : 0;
  info.cls = w->cls;
  info.kind = w->kind;
  info.id = w->id;
  info.dialogId = dialog->dialogId;
  info.text = w->text;
  info.caption = w->caption;
  // A control counts as enabled only while its dialog is enabled too.
  info.enabled = w->enabled && dialog->enabled;
  info.visible = w->visible;
  info.x = w->x;
  info.y = w->y;
  // Controls are placed relative to their dialog: with the dialog at x 100, a control at x 20 gets
  // screenX 120.
  info.screenX = w == dialog ? w->x : dialog->x + w->x;
  info.screenY = w == dialog ? w->y : dialog->y + w->y;
  info.cx = w->cx;
  info.cy = w->cy;
  info.style = w->style;
  info.font = w->font.empty() ? dialog->font : w->font;
  info.z = z;
  info.focus = dialog->focus == w->hwnd;
  info.items = w->items;
  info.selected = w->selected;
  info.cursor = w->cursor;
  info.shaftLength = w->shaft;
  info.arm = w->arm;
  info.limit = w->limit;
  info.bitmap = w->bitmap;
  info.icon = w->icon;
  info.mbStyle = w->mbStyle;
  info.systemModal = w->kind == PmKindMessageBox && (w->mbStyle & MB_SYSTEMMODAL);
  return info;
}

}  // namespace

int PmQueryWindows(std::vector<PmWindowInfo>* out) {
  out->clear();
  std::lock_guard<std::mutex> hold(Pm().lock);
  int z = 0;
  for (HWND h : Pm().zorder) {
    PmWindow* top = PmFind(h);
    if (!top || !top->visible) continue;
    out->push_back(InfoOf(top, top, z));
    for (HWND child : top->children) {
      PmWindow* c = PmFind(child);
      if (c && c->visible) out->push_back(InfoOf(c, top, z));
    }
    // Controls share their dialog's z; hidden windows use up no number.
    ++z;
  }
  return static_cast<int>(out->size());
}

int PmAllThreadsIdle(void) {
  std::lock_guard<std::mutex> hold(Pm().lock);
  return PmAllThreadsIdleLocked() ? 1 : 0;
}
