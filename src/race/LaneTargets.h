// The tags of the four lane points the opponents steer between, in lane order.
#pragma once

inline constexpr const char* kTargetTags[4] = {"Target1", "Target2", "Target3", "Target4"};
