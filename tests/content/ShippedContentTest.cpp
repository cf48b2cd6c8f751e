// The whole shipped content loads: every scene, template, settings asset, material, mesh and
// sound, with the first fault reported in one line.
#include <gtest/gtest.h>

#include "ShippedContentSupport.h"
#include "platform/content/Content.h"

namespace content_test {
namespace {

TEST(ShippedContent, EverythingLoadsWithoutFaults) {
  std::string error;
  EXPECT_TRUE(tw::Content::Validate(ShippedRoots(), &error)) << error;
}

}  // namespace
}  // namespace content_test
