// The Draw2D command queue.
#include "platform/render/Draw2DRecorder.h"

#include "platform/render/internal/TextEngine.h"

namespace tw {

// Queues 2D drawing calls as commands in a vector whose slots are reused: used_ counts the live
// ones, and the vector grows only when they run out. Quad and Text take a slot and overwrite the
// fields their kind uses, so a reused slot can hold stale values in the others. SwapInto hands
// over the filled buffer and takes the other one's slots for the next round.
Draw2DCommand& Draw2DRecorder::Next() {
  if (used_ == commands_.size()) commands_.emplace_back();
  return commands_[used_++];
}

void Draw2DRecorder::Quad(const Rect& r, const Color& c, const Texture* texture, const Vec4& uv) {
  Draw2DCommand& cmd = Next();
  cmd.kind = Draw2DCommand::Kind::Quad;
  cmd.rect = r;
  cmd.color = c;
  cmd.texture = texture;
  cmd.uv = uv;
  cmd.runs.clear();
}

// With fill 0.25 a quad 200 wide becomes 50 wide and samples only the left quarter of the texture,
// so the image is cropped, not squeezed.
void Draw2DRecorder::QuadFilled(const Rect& r, const Color& c, const Texture* texture, float fill) {
  fill = Clamp01(fill);
  if (fill <= 0) return;
  Quad({r.x, r.y, r.w * fill, r.h}, c, texture, Vec4(0, 0, fill, 1));
}

void Draw2DRecorder::Text(const Rect& box, const std::vector<TextRun>& runs, float pixelSize,
                          TextAlign align, TextVAlign valign, bool wrap) {
  Draw2DCommand& cmd = Next();
  cmd.kind = Draw2DCommand::Kind::Text;
  cmd.rect = box;
  cmd.color = runs.empty() ? Color::White() : runs.front().color;
  cmd.texture = nullptr;
  cmd.runs = runs;  // assignment reuses the slot's storage
  cmd.pixelSize = pixelSize;
  cmd.align = align;
  cmd.valign = valign;
  cmd.wrap = wrap;
}

Vec2 Draw2DRecorder::MeasureText(std::string_view text, float pixelSize, bool bold) {
  if (text_) return text_->Measure(text, pixelSize, bold);
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    NextCodepoint(text, i);
    ++n;
  }
  return {0.55f * pixelSize * static_cast<float>(n), 1.17f * pixelSize};
}

void Draw2DRecorder::SwapInto(std::vector<Draw2DCommand>& other, size_t& otherCount) {
  commands_.swap(other);
  otherCount = used_;
  used_ = 0;
}

}  // namespace tw
