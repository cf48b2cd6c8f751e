// The grouped references of the garage controller: panels, buttons, sliders, texts, others.
#pragma once

#include "garage/ClassButtons.h"
#include "garage/ClassOtherUi.h"
#include "garage/ClassPanels.h"
#include "garage/ClassSliders.h"
#include "garage/ClassTexts.h"

struct ClassUi {
  ClassPanels ClsPanels;
  ClassButtons ClsButtons;
  ClassSliders ClsSliders;
  ClassTexts ClsTexts;
  ClassOtherUi ClsOtherUi;
};
