// The client of the second ad network ("Vidnet": video placements): exactly the operations the
// game uses. Outcomes are delivered on the main loop at the end of a frame (docs/frame-order.md).
#pragma once

#include <functional>
#include <string>

namespace tw {

// How a showing of a placement ended.
enum class VidnetShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VidnetClient {
 public:
  virtual ~VidnetClient() = default;
  // Starts the network for the game id (decimal digits); test mode shows test ads. Placements
  // load by themselves once it is ready, and again after each showing.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Whether the default placement, or the named one, has an ad ready to show.
  virtual bool IsReady() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows the default placement (no outcome is reported).
  virtual void Show() = 0;
  // Shows the named placement ("" the default one); `onResult` hears how it ended, once, also
  // when it could not be shown (Failed).
  virtual void Show(const std::string& placementId,
                    std::function<void(VidnetShowResult result)> onResult) = 0;
};

// The game id the second network publishes for tests.
inline constexpr const char* kVidnetTestGameId = "1000001";

}  // namespace tw
