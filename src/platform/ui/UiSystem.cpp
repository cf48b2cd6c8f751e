// The UI service: layout of the canvas trees, pointer hit-testing and dispatch, drawing.
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/internal/RendererBridge.h"

namespace tw {

// Lays canvas trees out into one flat list in drawing order, and uses that list both to find what
// a pointer hits and to draw. After input is processed, ProcessPointers() lays out, marks the
// pointers the UI consumes and turns them into presses, each tied to the object it began on until
// it ends. Render() lays out afresh when it has a drawing target, then draws the items, the open
// dropdown list and the queued quads, in that order. Handlers and layout hooks may change the
// hierarchy, so much of the code rereads references after calling them.
UiSystem::UiSystem(World& world, UiOptions options) : world_(world), screen_(options.screenSize) {
  items_.reserve(128);
  sorted_.reserve(8);
}

UiSystem::~UiSystem() = default;

Draw2D* UiSystem::draw2D() const { return drawOverride_ ? drawOverride_ : RendererDraw2D(world_); }

Vec2 UiSystem::screenSize() const {
  Vec2 s{0, 0};
  if (drawOverride_)
    s = drawOverride_->surfaceSize();
  else
    RendererScreenSize(world_, s);
  // s starts at zero, so a renderer that reports no size also ends up with the configured one.
  return s.x > 0 && s.y > 0 ? s : screen_;
}

// ---------------------------------------------------------------------------------------------
// Canvases

void UiSystem::Register(Canvas* c) {
  // A second entry for the same canvas would have it laid out and drawn twice.
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

void UiSystem::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

// Walks from the object to the root, nearest group first. A disabled group is passed over, a
// non-interactable one refuses at once, and an interactable one that ignores its parents allows
// without looking further up. With no group at all, interaction is allowed.
bool UiSystem::GroupsAllowInteraction(const GameObject* o) {
  for (; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr) {
    CanvasGroup* g = nullptr;
    for (auto& c : o->components())
      if (UiBehaviour* b = c->AsUiBehaviour(); b && !c->destroyPending() && (g = b->AsGroup()))
        break;
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Layout

// Whether an object above this one holds a canvas (any, enabled or not, as long as it is not
// being destroyed).
static bool HasCanvasAbove(const GameObject& o) {
  for (Transform* t = o.transform().parent(); t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (UiBehaviour* b = c->AsUiBehaviour(); b && b->AsCanvas() && !c->destroyPending()) return true;
  return false;
}

void UiSystem::Layout() {
  items_.clear();
  sorted_.clear();
  // Dead references go first because the loop below dereferences each canvas unchecked.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c->isActiveAndEnabled()) continue;
    // A canvas inside another canvas is laid out as part of it.
    if (HasCanvasAbove(*c->gameObject())) continue;
    sorted_.push_back(c);
  }
  // Insertion sort: in place (a stable sort would take a buffer every frame) and there are
  // only a few canvases.
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    // Creation order breaks ties, so of two canvases with equal sortOrder the older is drawn
    // first, beneath the other.
    return a->creationOrder() < b->creationOrder();
  };
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && before(sorted_[j], sorted_[j - 1]); --j)
      std::swap(sorted_[j], sorted_[j - 1]);
  const Vec2 screen = screenSize();
  screenHeight_ = screen.y;
  for (Canvas* c : sorted_) {
    // Visit() reads scale_ and screenHeight_ to convert to pixels, so both must be set before the
    // walk; scale_ changes with each canvas.
    scale_ = c->ComputeScale(screen);
    c->scale_ = scale_;
    LocalRect root;
    // The root rectangle is the window in canvas units: 1920 by 1080 at scale 2 gives 960 by 540.
    root.size = screen / scale_;
    root.pivotPoint = root.size * 0.5f;
    Visit(c->gameObject(), root, {1, 1}, {0, 0}, 1, true, true);
  }
  // Checked after the walk, since a layout hook may have disabled the dropdown. A list left open
  // would make IsOver() true everywhere.
  if (Dropdown* d = openDropdown_.get(); d && !d->isActiveAndEnabled()) openDropdown_.reset();
}

// Lays out one object, then its children, handing down its rectangle, the accumulated scale and
// offset to canvas space, the group alpha and whether raycasts are blocked. An object's items are
// appended before its children's, so children draw over it and are hit first. An inactive object
// ends its whole branch.
void UiSystem::Visit(GameObject* o, const LocalRect& parent, Vec2 frameScale, Vec2 frameOffset,
                     float alpha, bool blocks, bool root) {
  if (!o->activeInHierarchy()) return;
  UiRect* rect = nullptr;
  CanvasGroup* group = nullptr;
  Dropdown* dropdown = nullptr;
  // Elements adjust themselves (and their children's anchors) before the layout reads them.
  // Indexes, not iterators: a layout hook may add components or children (a toggle showing
  // its check mark runs that object's hooks).
  // The object is active in the hierarchy (checked above), so a component's own flags decide.
  const size_t firstGraphic = graphics_.size();
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->enabled() || c->destroyPending()) continue;
    if (UiBehaviour* b = c->AsUiBehaviour()) {
      b->OnUiLayout(*this);
      if (Graphic* g = b->AsGraphic()) graphics_.push_back(g);
      if (UiRect* r = b->AsRect(); r && !rect)
        rect = r;
      else if (CanvasGroup* g = b->AsGroup(); g && !group)
        group = g;
      else if (Dropdown* d = b->AsDropdown(); d && !dropdown)
        dropdown = d;
    }
  }

  // The root keeps the rectangle it was given; its own transform and anchors do not affect it.
  LocalRect local = parent;
  Vec2 scale{1, 1};
  if (!root) {
    const Vec3& lp = o->transform().localPosition();
    if (rect) {
      local = LayoutRect(*rect, parent, {lp.x, lp.y});
    } else {
      // An object without a UiRect fills its parent.
      local.min += Vec2(lp.x, lp.y);
      local.pivotPoint = local.min + local.size * 0.5f;
    }
    const Vec3& ls = o->transform().localScale();
    scale = {ls.x, ls.y};
  }
  // canvas = frameScale * (pivot + scale * (p - pivot)) + frameOffset
  const Vec2 newScale = frameScale * scale;
  // The offset keeps the pivot still while scaling. In an unscaled frame, pivot 100 with scale 2
  // gives offset 100 - 200 = -100, so 100 maps to 100 and 110 maps to 120.
  const Vec2 newOffset = frameScale * (local.pivotPoint - scale * local.pivotPoint) + frameOffset;
  const Vec2 a = newScale * local.min + newOffset;
  const Vec2 b = newScale * (local.min + local.size) + newOffset;
  // A negative scale swaps the corners, so they are sorted again to keep width and height from
  // going negative.
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  // Flips y up to y down, so the top edge comes from hi.y: in a window 600 high at scale 1, hi.y
  // 500 becomes y 100.
  const Rect px{lo.x * scale_, screenHeight_ - hi.y * scale_, (hi.x - lo.x) * scale_,
                (hi.y - lo.y) * scale_};
  const float ppu = scale_ * std::fabs(newScale.y);
  if (rect) {
    rect->rect_ = px;
    rect->pixelsPerUnit_ = ppu;
    rect->laidOut_ = true;
  }

  if (group) {
    // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25, or 0.5 when the group ignores its
    // parents.
    alpha = (group->ignoreParentGroups ? 1.0f : alpha) * Clamp01(group->alpha);
    blocks = (group->ignoreParentGroups ? true : blocks) && group->blocksRaycasts;
  }

  for (size_t i = firstGraphic; i < graphics_.size(); ++i) {
    Graphic* g = graphics_[i];
    // Checked again because a hook that ran after this graphic was collected may have disabled it
    // or its object.
    if (!g->enabled() || g->destroyPending() || !o->activeInHierarchy()) continue;
    Item item;
    item.graphic = g;
    item.object = o;
    item.rect = px;
    item.alpha = alpha;
    item.pixelsPerUnit = ppu;
    // A graphic that does not take raycasts is still listed, so it is drawn while pointers reach
    // what lies beneath it.
    item.raycast = blocks && g->raycastTarget && px.w > 0 && px.h > 0;
    items_.push_back(std::move(item));
  }
  // graphics_ is shared by the whole recursion as a stack, so this object's entries are popped
  // before its children push theirs.
  graphics_.resize(firstGraphic);

  if (dropdown) {
    const int n = static_cast<int>(dropdown->options.size());
    float itemPx = dropdown->itemHeight > 0 ? dropdown->itemHeight * ppu : px.h;
    if (itemPx <= 0) itemPx = 1;
    // The list hangs from the bottom edge. With a window 600 high, a dropdown at y 560 that is 30
    // high and five rows of 30, it would end at 740, so it moves up to 560 - 150 = 410.
    Rect list{px.x, px.y + px.h, px.w, itemPx * n};
    // Open upward when the list would leave the bottom of the window.
    if (list.y + list.h > screenHeight_ && px.y - list.h >= 0) list.y = px.y - list.h;
    dropdown->listRect_ = list;
    dropdown->itemPixels_ = itemPx;
    dropdown->fontPixels_ = dropdown->fontSize * ppu;
  }

  const auto& children = o->transform().children();
  for (size_t i = 0; i < children.size(); ++i)
    Visit(children[i]->gameObject(), local, newScale, newOffset, alpha, blocks, false);
}

// ---------------------------------------------------------------------------------------------
// Hit-testing and dispatch

GameObject* UiSystem::HitTest(Vec2 p) const {
  // Runs backwards because later items are drawn on top. An object destroyed since the layout
  // yields null, and the search goes on beneath it.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->raycast && it->rect.Contains(p))
      if (GameObject* o = it->object.get()) return o;
  return nullptr;
}

bool UiSystem::IsOver(Vec2 p) const {
  // An open list claims the pointer everywhere, matching PointerDown(), which gives it every
  // press.
  return openDropdown_.get() != nullptr || HitTest(p) != nullptr;
}

// Answers from the flags of the last pointer pass; an id not seen there counts as not over the UI.
bool UiSystem::IsPointerOverUi(int pointerId) const {
  for (auto& [id, over] : over_)
    if (id == pointerId) return over;
  return false;
}

void UiSystem::SetOver(int id, bool over) {
  for (auto& [i, o] : over_)
    if (i == id) {
      o = over;
      return;
    }
  over_.emplace_back(id, over);
}

static bool HasHandler(const GameObject* o) {
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<UiPointerHandler*>(c.get())) return true;
  return false;
}

// Climbing lets a hit on a button's child image reach the button. Objects whose handlers are all
// disabled are passed by, so a handler further up can receive the press.
GameObject* UiSystem::FindHandlerObject(GameObject* hit) const {
  for (GameObject* o = hit; o;
       o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
    if (HasHandler(o)) return o;
  return nullptr;
}

void UiSystem::Send(GameObject* target, Notify n, const UiPointerEvent& e) {
  if (!target) return;
  // Handlers may change the hierarchy: call a snapshot, skipping what went away meanwhile.
  std::vector<Ref<Component>> handlers;
  // Taking the buffer out of the member reuses its memory, while a nested Send() from a handler
  // works on a vector of its own and cannot overwrite this snapshot.
  handlers.swap(handlerScratch_);
  handlers.clear();
  for (auto& c : target->components())
    if (c->isActiveAndEnabled() && dynamic_cast<UiPointerHandler*>(c.get()))
      handlers.emplace_back(c.get());
  for (auto& r : handlers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<UiPointerHandler*>(c);
    switch (n) {
      case Notify::Down:
        h->OnPointerDown(e);
        break;
      case Notify::Up:
        h->OnPointerUp(e);
        break;
      case Notify::Click:
        h->OnPointerClick(e);
        break;
      case Notify::Drag:
        h->OnDrag(e);
        break;
    }
  }
  handlers.clear();
  handlerScratch_.swap(handlers);
}

// The returned pointer is into presses_ and goes stale once an entry is added or erased.
UiSystem::Press* UiSystem::FindPress(int id) {
  for (auto& p : presses_)
    if (p.pointerId == id) return &p;
  return nullptr;
}

void UiSystem::PointerDown(int id, Vec2 p) {
  if (FindPress(id)) PointerEnded(id, p, false);  // a press whose end we never saw
  Press pr;
  pr.pointerId = id;
  pr.pressPosition = pr.lastPosition = p;
  if (Dropdown* d = openDropdown_.get()) {
    // The open list covers everything: a press picks an option or, outside it, closes it.
    pr.onDropdownList = true;
    pr.dropdownItem = d->ItemAt(p);
    presses_.push_back(pr);
    return;
  }
  GameObject* target = FindHandlerObject(HitTest(p));
  pr.target = target;
  presses_.push_back(pr);
  Send(target, Notify::Down, {id, p, p, {0, 0}});
}

void UiSystem::PointerMoved(int id, Vec2 p) {
  Press* pr = FindPress(id);
  // A held mouse button brings a call every frame, so an unmoved pointer must stop here or it
  // would send empty drags.
  if (!pr || p == pr->lastPosition) return;
  UiPointerEvent e{id, p, pr->pressPosition, p - pr->lastPosition};
  // pr is not used once handlers are running, since they might change presses_.
  pr->lastPosition = p;
  if (!pr->onDropdownList) Send(pr->target.get(), Notify::Drag, e);
}

void UiSystem::PointerEnded(int id, Vec2 p, bool click) {
  Press* found = FindPress(id);
  if (!found) return;
  // Copied because the erase invalidates found. Erasing before any handler runs means the press
  // cannot be ended twice.
  Press pr = *found;
  std::erase_if(presses_, [id](const Press& x) { return x.pointerId == id; });
  if (pr.onDropdownList) {
    if (Dropdown* d = openDropdown_.get()) {
      // A press outside the rows closes the list however it ends. A row is chosen only by a click
      // released on the same row: pressing row 2 and releasing on row 3 leaves the list open.
      if (pr.dropdownItem < 0) {
        d->Hide();
      } else if (click && d->ItemAt(p) == pr.dropdownItem) {
        d->Hide();
        d->SetValue(pr.dropdownItem);
      }
    }
    return;
  }
  GameObject* target = pr.target.get();
  if (!target) return;
  UiPointerEvent e{id, p, pr.pressPosition, p - pr.lastPosition};
  Send(target, Notify::Up, e);
  // The Up handlers may have destroyed the target, so its reference is read again. Comparing
  // handler objects rather than raw hits lets a release over another child of the same button
  // still click.
  if (click && pr.target.get() && FindHandlerObject(HitTest(p)) == pr.target.get())
    Send(target, Notify::Click, e);
}

// Render() calls this again until an Input service exists; the flag prevents a second listener,
// which would process every pointer twice.
void UiSystem::AttachInput() {
  if (inputAttached_) return;
  if (Input* in = world_.service<Input>()) {
    in->AddProcessedListener([this] { ProcessPointers(); });
    inputAttached_ = true;
  }
}

void UiSystem::ProcessPointers() {
  Input* in = world_.service<Input>();
  if (!in) return;
  // Hit tests read items_, so the layout must be brought up to date first.
  Layout();
  const bool handheld = in->isHandheld();

  // The mouse: always judged for consumption; it drives the UI on a desktop.
  const Vec2 mp = in->mousePosition();
  const bool mouseOver = IsOver(mp);
  SetOver(kMousePointerId, mouseOver);
  bool anyDown = false, anyUp = false, anyHeld = false;
  for (int b = 0; b < 3; ++b) {
    anyDown = anyDown || in->GetMouseButtonDownRaw(b);
    anyUp = anyUp || in->GetMouseButtonUpRaw(b);
    anyHeld = anyHeld || in->GetMouseButtonRaw(b);
  }
  // A press that begins over the UI keeps the mouse consumed until all three buttons are up, even
  // after it slides off. One that begins elsewhere is consumed over the UI only on frames where a
  // button goes down or up.
  if (anyDown && mouseOver) mouseCaptured_ = true;
  in->SetPointerConsumed(kMousePointerId, mouseCaptured_ || ((anyDown || anyUp) && mouseOver));
  if (!handheld) {
    if (in->GetMouseButtonDownRaw(0))
      PointerDown(kMousePointerId, mp);
    else if (in->GetMouseButtonRaw(0))
      PointerMoved(kMousePointerId, mp);
    else if (in->GetMouseButtonUpRaw(0))
      PointerEnded(kMousePointerId, mp, true);
  }
  if (!anyHeld) mouseCaptured_ = false;  // the release frame itself stayed consumed

  // Touches drive the UI on a handheld.
  touchScratch_.assign(in->allTouches().begin(), in->allTouches().end());
  for (auto it = over_.begin(); it != over_.end();) {
    const int id = it->first;
    const bool live =
        id == kMousePointerId || std::any_of(touchScratch_.begin(), touchScratch_.end(),
                                             [id](const Touch& t) { return t.fingerId == id; });
    // Flags of vanished touches are dropped so that IsPointerOverUi() does not answer for a finger
    // that has gone.
    it = live ? it + 1 : over_.erase(it);
  }
  for (const Touch& t : touchScratch_) {
    const bool over = IsOver(t.position);
    SetOver(t.fingerId, over);
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    auto cap = std::find(capturedTouches_.begin(), capturedTouches_.end(), t.fingerId);
    if (t.phase == TouchPhase::Began) {
      if (cap != capturedTouches_.end()) capturedTouches_.erase(cap);  // an id from an old touch
      if (over) capturedTouches_.push_back(t.fingerId);
      cap = std::find(capturedTouches_.begin(), capturedTouches_.end(), t.fingerId);
    }
    const bool captured = cap != capturedTouches_.end();
    const bool edge = t.phase == TouchPhase::Began || ended;
    // The same rule as for the mouse: a touch that began over the UI stays consumed wherever it
    // moves, and any other only when it begins or ends over it.
    in->SetPointerConsumed(t.fingerId, captured || (edge && over));
    if (handheld) {
      if (t.phase == TouchPhase::Began)
        PointerDown(t.fingerId, t.position);
      else if (t.phase == TouchPhase::Moved)
        PointerMoved(t.fingerId, t.position);
      else if (ended)
        PointerEnded(t.fingerId, t.position, t.phase == TouchPhase::Ended);
    }
    // Released after the consumed flag is set, so the frame in which the touch ends still belongs
    // to the UI.
    if (ended && captured)
      capturedTouches_.erase(
          std::find(capturedTouches_.begin(), capturedTouches_.end(), t.fingerId));
  }
  // Presses whose pointer is gone (a mode switch, a lost touch) end without a click.
  for (size_t i = 0; i < presses_.size();) {
    const int id = presses_[i].pointerId;
    // A mouse press lives while the left button is held off a handheld, and a touch press while
    // its finger is listed on one, so switching modes ends the other kind.
    const bool live =
        id == kMousePointerId
            ? (!handheld && in->GetMouseButtonRaw(0))
            : handheld && std::any_of(touchScratch_.begin(), touchScratch_.end(),
                                      [id](const Touch& t) { return t.fingerId == id; });
    if (live) {
      ++i;
      continue;
    }
    PointerEnded(id, presses_[i].lastPosition, false);
    // PointerEnded() erased the entry and its handlers may have changed presses_ further, so the
    // scan starts over.
    i = 0;
  }
}

void UiSystem::OpenDropdown(Dropdown* d) {
  if (Dropdown* old = openDropdown_.get(); old && old != d) openDropdown_.reset();
  openDropdown_ = d;
}

Dropdown* UiSystem::openDropdown() const { return openDropdown_.get(); }

void UiSystem::CloseDropdown(Dropdown* d) {
  // Only the list's own dropdown can close it, so a late call from a replaced one leaves the newer
  // list open.
  if (openDropdown_.get() == d) openDropdown_.reset();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void UiSystem::QueueTexture(const Rect& r, const Texture* texture, const Color& tint,
                            const Vec4& uv) {
  immediate_.push_back({r, texture, tint, uv});
}

void UiSystem::DrawItem(Draw2D& d, Item& item) {
  Graphic* g = item.graphic;
  if (auto* img = dynamic_cast<Image*>(g)) {
    Color c = ColorMul(img->color, img->tint());
    c.a *= item.alpha;
    if (c.a <= 0) return;
    Rect r = item.rect;
    Vec4 uv = img->SpriteUv();
    if (img->type == ImageType::Filled) {
      // A NaN or infinite amount counts as empty, so it never reaches the quad's width.
      const float fill = std::isfinite(img->fillAmount) ? Clamp01(img->fillAmount) : 0.0f;
      if (fill <= 0) return;
      r.w *= fill;
      // Cutting the texture range by the same share crops the sprite instead of squeezing it: a
      // fill of 0.25 on 200 pixels shows its left quarter in 50 pixels.
      uv.z = uv.x + (uv.z - uv.x) * fill;
    }
    d.Quad(r, c, img->sprite.get(), uv);
  } else if (auto* txt = dynamic_cast<Text*>(g)) {
    const std::vector<TextRun>& runs = txt->DrawRuns(txt->tint(), item.alpha);
    if (runs.empty()) return;
    float px = txt->fontSize * item.pixelsPerUnit;
    if (txt->bestFit) {
      // Only newlines start a new line; a line continues across runs, so differently coloured
      // pieces are measured together.
      std::vector<std::string> lines(1);
      for (const TextRun& r : runs)
        for (char ch : r.text) {
          if (ch == '\n')
            lines.emplace_back();
          else
            lines.back() += ch;
        }
      px = BestFitPixelSize(
          lines, {item.rect.w, item.rect.h}, txt->minSize * item.pixelsPerUnit,
          txt->maxSize * item.pixelsPerUnit,
          [&d](std::string_view s, float size) { return d.MeasureText(s, size, false); });
    }
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(px > 0)) return;
    d.Text(item.rect, runs, px, HorizontalAlign(txt->alignment), VerticalAlign(txt->alignment),
           txt->wrap);
  }
}

void UiSystem::DrawDropdownList(Draw2D& d, Dropdown& dd) {
  d.Quad(dd.listRect(), dd.listColor);
  for (int i = 0; i < static_cast<int>(dd.options.size()); ++i) {
    Rect r = dd.ItemRect(i);
    if (i == dd.value) d.Quad(r, dd.highlightColor);
    // The cap at half the row width keeps the box from going negative: font 16 insets by 8, but
    // font 60 in a row 20 wide insets by 10 and leaves width 0.
    const float inset = std::min(r.w * 0.5f, dd.itemFontPixels() * 0.5f);
    Rect box{r.x + inset, r.y, r.w - 2 * inset, r.h};
    d.Text(box, {TextRun{dd.options[i], dd.itemTextColor, false}}, dd.itemFontPixels(),
           TextAlign::Left, TextVAlign::Middle, false);
  }
}

void UiSystem::Render() {
  AttachInput();
  Draw2D* d = draw2D();
  // Without a picture to draw, the layout of the pointer pass this frame is all that is needed.
  if (d || !inputAttached_) Layout();
  if (d) {
    for (Item& item : items_) DrawItem(*d, item);
    if (Dropdown* dd = openDropdown_.get()) DrawDropdownList(*d, *dd);
    for (const Immediate& im : immediate_) d->Quad(im.rect, im.tint, im.texture, im.uv);
  }
  // Cleared even when nothing was drawn, so requests neither pile up nor show in a later frame.
  immediate_.clear();
}

// Installs the UI once per world: a second call logs an error and returns the first service,
// leaving the new options unused.
UiSystem* InstallUi(World& world, UiOptions options) {
  if (UiSystem* existing = world.service<UiSystem>()) {
    Log::Error("ui: already installed in this world; keeping the first");
    return existing;
  }
  UiSystem* ui = world.SetService(std::make_shared<UiSystem>(world, options));
  // The renderer draws the queued overlay inside its own Stage::Render handler, so the UI must
  // queue before it: at Stage::Render when installed first (handlers run in order), else at
  // the end of the frame work (Stage::AfterFrame), before any rendering.
  world.AddStageHandler(HasRenderer(world) ? Stage::AfterFrame : Stage::Render,
                        [ui] { ui->Render(); });
  ui->AttachInput();
  // Picks up canvases already in the world; Register() ignores those it holds.
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) ui->Register(c);
  return ui;
}

}  // namespace tw
