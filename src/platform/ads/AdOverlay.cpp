// The sandbox's overlays as canvas objects: banner canvases in pixels at the networks' positions,
// and the full-screen ad with its stages driven by the sandbox's clock.
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdSandbox.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace tw {
namespace {

// Above every canvas of the game; a full-screen ad above the banners.
constexpr int kBannerSortOrder = 30000;
constexpr int kFullScreenSortOrder = 31000;

UiRect* AddRect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* r = o->AddComponent<UiRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

GameObject* Element(World& w, GameObject* parent, const char* name, Vec2 anchorMin,
                    Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  GameObject* o = w.CreateObject(name, &parent->transform());
  AddRect(o, anchorMin, anchorMax, pivot, pos, size);
  return o;
}

// Purely decorative images pass false for raycast; the backdrop and the button faces pass true.
Image* AddImage(GameObject* o, const Color& c, bool raycast) {
  auto* i = o->AddComponent<Image>();
  i->color = c;
  i->raycastTarget = raycast;
  return i;
}

// Anchors from 0 to 1 with no extra size stretch the text over its parent, so the parent's rect
// sets the room it has. With bestFit the font can shrink to 8 but does not grow past the size
// asked for.
Text* AddText(World& w, GameObject* parent, const char* name, const std::string& text, float size,
              const Color& c, TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject* o = Element(w, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->wrap = false;
  t->bestFit = true;
  t->minSize = 8;
  t->maxSize = size;
  return t;
}

// A button with a caption; its click calls `onClick`.
GameObject* MakeButton(World& w, GameObject* parent, const char* name, const char* caption,
                       Vec2 anchor, Vec2 pos, Vec2 size, const Color& face,
                       std::function<void()> onClick) {
  // One point serves as both anchors and the pivot, so pos is the offset from that corner or edge.
  // Anchor {1, 1} with pos {-24, -24} puts the button's top right corner 24 units in from the
  // parent's.
  GameObject* o = Element(w, parent, name, anchor, anchor, anchor, pos, size);
  AddImage(o, Color::White(), true);
  auto* b = o->AddComponent<Button>();
  b->normalColor = face;
  b->pressedColor = {face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, face.a};
  b->onClick.AddListener(std::move(onClick));
  AddText(w, o, "Label", caption, size.y * 0.45f, Color::White());
  return o;
}

// Anchor and pivot of a position code (0 Top .. 6 Center); unknown codes are the top.
Vec2 AnchorOf(int code) {
  switch (code) {
    case 1: return {0.5f, 0};
    case 2: return {0, 1};
    case 3: return {1, 1};
    case 4: return {0, 0};
    case 5: return {1, 0};
    case 6: return {0.5f, 0.5f};
    default: return {0.5f, 1};
  }
}

}  // namespace

// The record behind one banner id. Banners() reports visible and placement from here, while the
// canvas and rect are Refs to objects in the World and are tested before each use.
struct AdOverlay::Banner {
  int id = 0;
  BannerPlacement placement;
  bool visible = false;
  Ref<GameObject> canvas;
  Ref<UiRect> rect;
};

struct AdOverlay::FullScreen {
  FullScreenLook look;
  FullScreenCallbacks callbacks;
  double opened = 0;
  bool rewardReached = false;
  // The listeners only set these flags; Update acts on them later, so the ad is not taken down
  // from inside its own button's click.
  bool closeRequested = false, skipRequested = false, visitRequested = false;
  // The buttons' listeners hold this weakly: a click that comes after the ad went does nothing.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  Ref<GameObject> canvas;
  Ref<GameObject> close, skip;
  Ref<Text> countdown;
  Ref<Image> progress;
};

AdOverlay::AdOverlay(AdSandbox& sandbox) : sandbox_(sandbox) {}

// An ad still open holds the key capture that OpenFullScreen took under this pointer, so it is
// given back here. Once the sandbox is detached the World's services must not be reached, and the
// step is left out.
AdOverlay::~AdOverlay() {
  if (fullScreen_ && !sandbox_.detached())
    if (Input* in = sandbox_.world().service<Input>()) in->SetKeysCaptured(this, false);
}

// Made on first use, and again if the former root has gone, which the Ref shows as null. Banners
// and full-screen ads hang under it and so stay when another scene is loaded.
GameObject* AdOverlay::Root() {
  if (GameObject* r = root_.get()) return r;
  World& w = sandbox_.world();
  GameObject* r = w.CreateObject("AdSandbox");
  w.KeepAcrossLoads(r);
  root_ = r;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Banners

Rect AdOverlay::BannerRect(const BannerPlacement& p, Vec2 screen) {
  // Anchors count y from the bottom, the returned rect from the top, hence 1 - a.y. A 320x50
  // banner with code 1 on a 1280x720 screen has the anchor {0.5, 0}, so x = 0.5 * 960 = 480 and y
  // = 1 * 670 = 670, centred on the bottom edge.
  const Vec2 a = AnchorOf(p.positionCode);
  const Vec2 s = p.sizePixels;
  return {a.x * (screen.x - s.x), (1 - a.y) * (screen.y - s.y), s.x, s.y};
}

// Returns the id that the other banner methods take; ids count upwards and are not used again
// after DestroyBanner. The banner starts hidden and appears through SetBannerVisible.
int AdOverlay::CreateBanner(const std::string& caption, const BannerPlacement& placement,
                            std::function<void()> onClick) {
  World& w = sandbox_.world();
  auto b = std::make_unique<Banner>();
  b->id = nextBanner_++;
  b->placement = placement;
  GameObject* canvas = w.CreateObject("AdSandboxBanner", &Root()->transform());
  auto* c = canvas->AddComponent<Canvas>();
  c->scaleMode = CanvasScaleMode::ConstantPixelSize;  // the network sizes banners in pixels
  c->sortOrder = kBannerSortOrder;
  canvas->SetActive(false);
  const Vec2 a = AnchorOf(placement.positionCode);
  GameObject* face =
      Element(w, canvas, "Btn_AdBanner", a, a, a, {0, 0}, placement.sizePixels);
  AddImage(face, Color::White(), true);
  auto* button = face->AddComponent<Button>();
  button->normalColor = {0.96f, 0.96f, 0.98f, 1};
  button->pressedColor = {0.8f, 0.8f, 0.85f, 1};
  button->onClick.AddListener(std::move(onClick));
  // The inner sizes are shares of the banner's height, so they follow the size the placement asks
  // for: a 50 pixel banner gets a 45x15 badge and a caption of at most 18.
  GameObject* badge = Element(w, face, "Badge", {0, 1}, {0, 1}, {0, 1}, {0, 0},
                              {placement.sizePixels.y * 0.9f, placement.sizePixels.y * 0.3f});
  AddImage(badge, {0.95f, 0.7f, 0.1f, 1}, false);
  AddText(w, badge, "Label", "Ad", placement.sizePixels.y * 0.24f, {0.1f, 0.1f, 0.1f, 1});
  AddText(w, face, "Caption", caption, placement.sizePixels.y * 0.36f, {0.15f, 0.2f, 0.3f, 1});
  b->canvas = canvas;
  b->rect = face->GetComponent<UiRect>();
  // Read before the push, because the move leaves b null.
  const int id = b->id;
  banners_.push_back(std::move(b));
  return id;
}

// Null for an unknown id, which makes showing or moving such a banner a no-op. The pointer
// survives growth of banners_, since the vector holds unique_ptrs, but not DestroyBanner.
AdOverlay::Banner* AdOverlay::FindBanner(int id) {
  for (auto& b : banners_)
    if (b->id == id) return b.get();
  return nullptr;
}

void AdOverlay::SetBannerVisible(int id, bool visible) {
  if (Banner* b = FindBanner(id)) {
    b->visible = visible;
    if (GameObject* c = b->canvas.get()) c->SetActive(visible);
  }
}

void AdOverlay::MoveBanner(int id, int positionCode) {
  if (Banner* b = FindBanner(id)) {
    b->placement.positionCode = positionCode;
    if (UiRect* r = b->rect.get()) {
      const Vec2 a = AnchorOf(positionCode);
      // All three change together, so the banner's own corner or edge meets the same point of the
      // screen and it stays flush with a zero offset.
      r->anchorMin = r->anchorMax = r->pivot = a;
    }
  }
}

void AdOverlay::DestroyBanner(int id) {
  auto it = std::find_if(banners_.begin(), banners_.end(),
                         [id](const auto& b) { return b->id == id; });
  if (it == banners_.end()) return;
  if (GameObject* c = (*it)->canvas.get(); c && !sandbox_.detached()) {
    // Hidden first, so that it neither shows nor takes a click however late the World carries out
    // Destroy.
    c->SetActive(false);
    sandbox_.world().Destroy(c);
  }
  banners_.erase(it);
}

std::vector<AdOverlay::BannerStatus> AdOverlay::Banners() const {
  std::vector<BannerStatus> out;
  for (const auto& b : banners_) out.push_back({b->id, b->visible, b->placement});
  return out;
}

// ---------------------------------------------------------------------------------------------
// The full-screen ad

const std::string& AdOverlay::fullScreenKind() const {
  // The result is a reference, so the case without an ad needs a string that outlives the call.
  // With an ad open the reference is to that ad's own look and lasts only as long as the ad.
  static const std::string none;
  return fullScreen_ ? fullScreen_->look.kind : none;
}

// Only one ad can be open: with another on screen this returns false, builds nothing and drops the
// callbacks without calling them.
bool AdOverlay::OpenFullScreen(const FullScreenLook& look, FullScreenCallbacks callbacks) {
  if (fullScreen_) return false;
  World& w = sandbox_.world();
  auto fs = std::make_unique<FullScreen>();
  fs->look = look;
  fs->callbacks = std::move(callbacks);
  fs->opened = sandbox_.Now();
  // The listeners below keep this raw pointer. Moving fs into fullScreen_ hands over ownership but
  // leaves the object at the same address.
  FullScreen* f = fs.get();

  GameObject* canvas = w.CreateObject("AdSandboxFullScreen", &Root()->transform());
  auto* c = canvas->AddComponent<Canvas>();
  c->sortOrder = kFullScreenSortOrder;
  // The backdrop covers the screen and takes every pointer.
  GameObject* backdrop =
      Element(w, canvas, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(backdrop, {0.03f, 0.04f, 0.07f, 1}, true);
  GameObject* creative =
      Element(w, canvas, "Creative", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {900, 440});
  AddImage(creative, look.color, false);
  GameObject* titleBox =
      Element(w, creative, "Title", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-60, 90});
  AddText(w, titleBox, "Text", look.title, 60, Color::White());
  GameObject* subBox =
      Element(w, creative, "Subtitle", {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -10}, {-60, 40});
  AddText(w, subBox, "Text", look.subtitle, 26, {1, 1, 1, 0.85f});
  // Without a video there is no bar and f->progress stays null, which LayoutFullScreen tests for.
  if (look.videoSeconds > 0) {
    GameObject* track =
        Element(w, creative, "ProgressTrack", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 14});
    AddImage(track, {0, 0, 0, 0.35f}, false);
    GameObject* bar = Element(w, track, "Progress", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image* img = AddImage(bar, {1, 0.85f, 0.2f, 1}, false);
    img->type = ImageType::Filled;
    img->fillAmount = 0;
    f->progress = img;
  }
  GameObject* badge = Element(w, canvas, "Badge", {0, 1}, {0, 1}, {0, 1}, {24, -24}, {70, 36});
  AddImage(badge, {0.95f, 0.7f, 0.1f, 1}, false);
  AddText(w, badge, "Label", "Ad", 24, {0.1f, 0.1f, 0.1f, 1});
  GameObject* count =
      Element(w, canvas, "Txt_AdCountdown", {1, 1}, {1, 1}, {1, 1}, {-200, -24}, {420, 60});
  f->countdown = AddText(w, count, "Text", "", 28, {1, 1, 1, 0.9f}, TextAnchor::MiddleRight);
  // Makes a listener that raises one chosen flag. The only shared_ptr to alive sits inside the
  // FullScreen, so while lock() succeeds the object behind f still exists; after the ad has gone
  // the lock fails and f is not touched.
  auto request = [f, alive = std::weak_ptr<int>(f->alive)](bool FullScreen::*flag) {
    return [f, alive, flag] {
      if (alive.lock()) f->*flag = true;
    };
  };
  f->close = MakeButton(w, canvas, "Btn_AdClose", "CLOSE", {1, 1}, {-24, -24}, {160, 60},
                        {0.25f, 0.27f, 0.32f, 1}, request(&FullScreen::closeRequested));
  f->skip = MakeButton(w, canvas, "Btn_AdSkip", "SKIP", {1, 0}, {-24, 24}, {200, 64},
                       {0.25f, 0.27f, 0.32f, 1}, request(&FullScreen::skipRequested));
  if (look.visitButton)
    MakeButton(w, canvas, "Btn_AdVisit", "LEARN MORE", {0.5f, 0}, {0, 24}, {300, 64},
               {0.16f, 0.55f, 0.3f, 1}, request(&FullScreen::visitRequested));
  f->canvas = canvas;
  fullScreen_ = std::move(fs);
  // Needs fullScreen_ to be set already. It gives the close and skip buttons their right state at
  // time zero, before the first Update.
  LayoutFullScreen(fullScreen_->opened);
  // While the capture lasts, Update reads the back key through GetKeyDownCaptured.
  // AbandonFullScreen must undo it with the same pointer.
  if (Input* in = w.service<Input>()) in->SetKeysCaptured(this, true);
  return true;
}

// Works out everything from the time since the ad opened. It also decides what is on offer: Update
// reads the buttons' active state back, so this has to run before it does.
void AdOverlay::LayoutFullScreen(double now) {
  FullScreen& f = *fullScreen_;
  const FullScreenLook& s = f.look;
  const float t = static_cast<float>(now - f.opened);
  // An ad without a video counts as over from the start, so it is never skippable and its
  // countdown goes straight to the closing time.
  const bool videoOver = s.videoSeconds <= 0 || t >= s.videoSeconds;
  // A video must have ended and closeAfter must have passed: 15 s of video with closeAfter 20
  // offers the button at 20 s, with closeAfter 5 or -1 at 15 s. Without a video a negative
  // closeAfter means the button is not offered.
  const bool closable = s.videoSeconds > 0 ? videoOver && t >= s.closeAfter
                                           : s.closeAfter >= 0 && t >= s.closeAfter;
  const bool skippable = s.skipAfter >= 0 && t >= s.skipAfter && !videoOver;
  if (GameObject* c = f.close.get()) c->SetActive(closable);
  if (GameObject* k = f.skip.get()) k->SetActive(skippable);
  if (Image* p = f.progress.get()) p->fillAmount = s.videoSeconds > 0 ? std::min(1.0f, t / s.videoSeconds) : 1;
  if (Text* txt = f.countdown.get()) {
    // Rounded up, so the count does not reach 0 early: with 5 s to wait and t at 3.2 it shows
    // ceil(1.8) = 2.
    auto left = [t](float until) { return static_cast<int>(std::ceil(until - t)); };
    // A reward time takes over the text for the ad's whole life, so no video or closing countdown
    // appears beside it.
    if (s.rewardAfter >= 0)
      txt->text = t < s.rewardAfter ? "Reward in " + std::to_string(left(s.rewardAfter)) + " s"
                                    : "Reward earned";
    else if (!videoOver)
      txt->text = "Video ends in " + std::to_string(left(s.videoSeconds)) + " s";
    else if (!closable)
      txt->text = "Close in " + std::to_string(left(s.closeAfter)) + " s";
    else
      txt->text = "";
  }
}

// Takes the ad down without calling any callback; EndFullScreen adds the report.
void AdOverlay::AbandonFullScreen() {
  if (!fullScreen_) return;
  // Moved out first, so fullScreen_ is already null during the clean-up. The record is freed on
  // return, and the listeners' weak holds expire with it.
  auto gone = std::move(fullScreen_);
  if (sandbox_.detached()) return;
  if (GameObject* c = gone->canvas.get()) {
    c->SetActive(false);
    sandbox_.world().Destroy(c);
  }
  if (Input* in = sandbox_.world().service<Input>()) in->SetKeysCaptured(this, false);
}

void AdOverlay::EndFullScreen(FullScreenEnd how) {
  // Copied because AbandonFullScreen frees the callbacks. The call comes last, with fullScreen_
  // null, so the owner can open another ad from inside it.
  auto onEnd = fullScreen_->callbacks.onEnd;
  AbandonFullScreen();
  if (onEnd) onEnd(how);
}

// One step of the open ad: layout, reward, back key, simulated viewer, visit and, last, the end.
// The key and the viewer only raise the flags that the buttons raise, so all three meet the same
// test at the bottom.
void AdOverlay::Update(double now) {
  if (!fullScreen_) return;
  FullScreen* f = fullScreen_.get();
  const float t = static_cast<float>(now - f->opened);
  LayoutFullScreen(now);
  if (!f->rewardReached && f->look.rewardAfter >= 0 && t >= f->look.rewardAfter) {
    // Set before the callback, so the reward time is reported at most once for an ad.
    f->rewardReached = true;
    // Called through a copy, because the callback may abandon the ad and with it the stored
    // function that would be running.
    if (auto cb = f->callbacks.onRewardTime) cb();
    if (fullScreen_.get() != f) return;  // its owner took it down
  }
  const FullScreenLook& s = f->look;
  // Reads what LayoutFullScreen has just set, which keeps the rules for closing and skipping in
  // one place.
  const bool closable = f->close.get() && f->close->activeSelf();
  const bool skippable = f->skip.get() && f->skip->activeSelf();
  // The back key closes an ad that can be closed, else skips one that can be skipped.
  if (Input* in = sandbox_.world().service<Input>(); in && in->GetKeyDownCaptured(Key::Escape)) {
    if (closable)
      f->closeRequested = true;
    else if (skippable)
      f->skipRequested = true;
  }
  const AdSandboxSettings& cfg = sandbox_.settings();
  if (cfg.Viewer == AdSandboxViewer::WatchToEnd && closable) {
    // Counted from the moment the close button came up.
    const float offered = std::max(s.closeAfter, s.videoSeconds);
    // With 15 s of video, closeAfter 5 and ViewerSeconds 1, offered is 15 and the ad closes at 16
    // s.
    if (t >= offered + cfg.ViewerSeconds) f->closeRequested = true;
  } else if (cfg.Viewer == AdSandboxViewer::Skip && t >= cfg.ViewerSeconds) {
    // Tried again on every Update once ViewerSeconds have passed: with skipAfter 5 and
    // ViewerSeconds 1 nothing is on offer at 1 s, and the skip comes at 5 s.
    if (skippable)
      f->skipRequested = true;
    else if (closable)
      f->closeRequested = true;
  }
  if (f->visitRequested) {
    // Cleared so that one click reports one visit. A visit does not end the ad by itself, but
    // onVisit may take it down, hence the test after the call.
    f->visitRequested = false;
    Log::Info("ads sandbox: the advertiser's page would open now");
    if (auto cb = f->callbacks.onVisit) cb();
    if (fullScreen_.get() != f) return;
  }
  // A press of a button that is not offered (yet) does nothing.
  if (f->closeRequested && closable)
    EndFullScreen(FullScreenEnd::Closed);
  else if (f->skipRequested && skippable)
    EndFullScreen(FullScreenEnd::Skipped);
  else
    f->closeRequested = f->skipRequested = false;
}

}  // namespace tw
