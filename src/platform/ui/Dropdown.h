// A canvas drop-down: shows the chosen option; a click opens the option list over everything,
// a click on an option chooses it, a click elsewhere closes the list.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/Selectable.h"

namespace tw {

class Text;

class Dropdown : public Selectable {
 public:
  Dropdown() { asDropdown_ = this; }
  std::vector<std::string> options;
  int value = 0;          // index into options
  Ref<Text> captionText;  // shows options[value]
  EventList onValueChanged;
  float itemHeight = 0;  // canvas units per option in the list; 0: the drop-down's height
  float fontSize = 14;   // canvas units
  Color listColor = Color::White();
  Color itemTextColor{0.2f, 0.2f, 0.2f, 1};
  Color highlightColor{0.78f, 0.86f, 1, 1};

  // Clamps into the options; fires onValueChanged when the value changes.
  void SetValue(int v);
  void Show();
  void Hide();
  bool isExpanded() const;

  // The open list from the last layout, in pixels: the whole list, one option, the option under
  // a point (-1 when none).
  const Rect& listRect() const { return listRect_; }
  Rect ItemRect(int index) const;
  int ItemAt(Vec2 p) const;
  float itemFontPixels() const { return fontPixels_; }

  void OnPointerClick(const UiPointerEvent& e) override;
  void OnUiLayout(UiSystem& ui) override;
  void OnDisabled() override;

 private:
  friend class UiSystem;
  int ClampIndex(int v) const;
  Rect listRect_;
  float itemPixels_ = 0;
  float fontPixels_ = 14;
};

}  // namespace tw
